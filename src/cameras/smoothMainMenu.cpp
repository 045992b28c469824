/*
 * Follows the menu's truck with the shared follow step, then loads the distance, height and side
 * for the view named by "cam". As the loading comes last, a new view takes effect in the next
 * frame.
 */
#include "cameras/smoothMainMenu.h"

#include "cameras/FollowStep.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

namespace {

struct View {
    float distance, height, side;
};
// By "cam"; other values keep the view.
constexpr View kViews[] = {
    {30.f, 12.f, 110.f}, {35.f, 20.f, 0.f}, {20.f, 10.f, 0.f}, {25.f, 14.f, 0.f}, {30.f, 18.f, 80.f}};

} // namespace

void smoothMainMenu::describe(eng::TypeBuilder<smoothMainMenu>& t) {
    t.field("target", &smoothMainMenu::target)
        .field("distance", &smoothMainMenu::distance)
        .field("height", &smoothMainMenu::height)
        .field("heightDamping", &smoothMainMenu::heightDamping)
        .field("rotationDamping", &smoothMainMenu::rotationDamping)
        .field("tempObj", &smoothMainMenu::tempObj)
        .field("side", &smoothMainMenu::side);
}
ENG_REGISTER_COMPONENT(smoothMainMenu, "smoothMainMenu");

// Clears the key that SmoothFollowLevel reads as its sign to run the intro.
void smoothMainMenu::start() {
    store().set(key::selectionOn, 0);
    store().set(key::selection, 1);
}

void smoothMainMenu::lateUpdate() {
    // Searched every frame, so a truck swapped in the menu is followed at once.
    target.reset(runtime().findWithTag("Truck"));
    if (target)
        followStep(transform(), target->transform(), {side, height, distance, heightDamping, rotationDamping},
                   time().deltaTime);
    int cam = store().get(key::cam);
    // Keeps the index within the table's five views. Distance then jumps at once, while side and
    // height ease in through the damping.
    if (cam < 0 || cam > 4) return;
    distance = kViews[cam].distance;
    height = kViews[cam].height;
    side = kViews[cam].side;
}
