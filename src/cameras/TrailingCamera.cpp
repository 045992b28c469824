/*
 * Eases a camera towards a focus object parented to the target, then turns it to face the target.
 * start and SetCameraTarget both go through placeFocus, so the focus hangs from the current target
 * before fixedUpdate reads its world position.
 */
#include "cameras/TrailingCamera.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace {
float within(float v) {
    // NaN is caught first, since clamp compares and would hand it back unchanged.
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 100.f);
}
} // namespace

void TrailingCamera::start() {
    placeFocus();
    heightSmooth = within(heightSmooth);
    distanceSmooth = within(distanceSmooth);
}

void TrailingCamera::SetCameraTarget(eng::SceneObject* t) {
    target.reset(t);
    placeFocus();
}

void TrailingCamera::placeFocus() {
    // The focus is created once and afterwards only moved to the new parent.
    if (!focus) focus.reset(&runtime().createObject("Focus", target.get()));
    else focus->transform().setParent(target ? &target->transform() : nullptr, false);
    focus->transform().setLocalPosition({0.f, height, -distance});
}

void TrailingCamera::fixedUpdate() {
    if (!target || !focus) return;
    const glm::vec3 f = focus->transform().position();
    glm::vec3 p = transform().position();
    // With distanceSmooth 0.15, a camera at x 0 and a focus resting at 10 give 1.5, then 2.775.
    p.x = (1.f - distanceSmooth) * p.x + distanceSmooth * f.x;
    p.z = (1.f - distanceSmooth) * p.z + distanceSmooth * f.z;
    p.y = (1.f - heightSmooth) * p.y + heightSmooth * f.y;
    transform().setPosition(p);
    transform().lookAt(target->transform().position());
}

void TrailingCamera::describe(eng::TypeBuilder<TrailingCamera>& t) {
    t.field("target", &TrailingCamera::target)
        .field("distance", &TrailingCamera::distance)
        .field("height", &TrailingCamera::height)
        .field("heightSmooth", &TrailingCamera::heightSmooth)
        .field("distanceSmooth", &TrailingCamera::distanceSmooth)
        .field("enabled", &TrailingCamera::enabled);
    t.op("GoBabyGo", &TrailingCamera::GoBabyGo);
}

ENG_REGISTER_COMPONENT(TrailingCamera, "UberFollow");
