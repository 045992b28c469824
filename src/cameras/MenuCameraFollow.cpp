/*
 * Drives the menu's camera with the shared follow step and lets the stored "cam" choose the view.
 * The view is read after the step, so a new choice shows from the next frame on.
 */
#include "cameras/MenuCameraFollow.h"

#include "cameras/FollowStep.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

namespace {

// The order matters, since the table below fills the fields by position: cam 1 gives distance 35,
// height 20 and side 0.
struct View {
    float distance, height, side;
};
// By "cam"; other values keep the view.
constexpr View kViews[] = {
    {30.f, 12.f, 110.f}, {35.f, 20.f, 0.f}, {20.f, 10.f, 0.f}, {25.f, 14.f, 0.f}, {30.f, 18.f, 80.f}};

} // namespace

void MenuCameraFollow::describe(eng::TypeBuilder<MenuCameraFollow>& t) {
    t.field("target", &MenuCameraFollow::target)
        .field("distance", &MenuCameraFollow::distance)
        .field("height", &MenuCameraFollow::height)
        .field("heightDamping", &MenuCameraFollow::heightDamping)
        .field("rotationDamping", &MenuCameraFollow::rotationDamping)
        .field("tempObj", &MenuCameraFollow::tempObj)
        .field("side", &MenuCameraFollow::side);
}
ENG_REGISTER_COMPONENT(MenuCameraFollow, "smoothMainMenu");

void MenuCameraFollow::start() {
    store().set(key::selectionOn, 0);
    store().set(key::selection, 1);
}

void MenuCameraFollow::lateUpdate() {
    target.reset(runtime().findWithTag("Truck"));
    if (target)
        followStep(transform(), target->transform(), {side, height, distance, heightDamping, rotationDamping},
                   time().deltaTime);
    int cam = store().get(key::cam);
    // Keeps the index inside the five entries of kViews.
    if (cam < 0 || cam > 4) return;
    distance = kViews[cam].distance;
    height = kViews[cam].height;
    side = kViews[cam].side;
}
