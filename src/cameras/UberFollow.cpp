/*
 * Hangs a "Focus" object on the target at start, then moves the camera a fixed share of the way to
 * it in each physics step and turns it to the target. Since the focus is placed in the target's
 * own space, it swings round as the target turns.
 */
#include "cameras/UberFollow.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN is caught first because clamp() would let it through, and it would then spread into the
// camera's position.
float within(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 100.f);
}
} // namespace

void UberFollow::start() {
    eng::SceneObject& f = runtime().createObject("Focus", target.get());
    f.transform().setLocalPosition({0.f, height, -distance});
    focus.reset(&f);
    heightSmooth = within(heightSmooth);
    distanceSmooth = within(distanceSmooth);
}

void UberFollow::fixedUpdate() {
    if (!target || !focus) return;
    const glm::vec3 f = focus->transform().position();
    glm::vec3 p = transform().position();
    // The share is per step, without dt: at 0.15 a gap of 10 shrinks to 8.5, then to 7.225.
    p.x = (1.f - distanceSmooth) * p.x + distanceSmooth * f.x;
    p.z = (1.f - distanceSmooth) * p.z + distanceSmooth * f.z;
    p.y = (1.f - heightSmooth) * p.y + heightSmooth * f.y;
    transform().setPosition(p);
    transform().lookAt(target->transform().position());
}

void UberFollow::describe(eng::TypeBuilder<UberFollow>& t) {
    t.field("target", &UberFollow::target)
        .field("distance", &UberFollow::distance)
        .field("height", &UberFollow::height)
        .field("heightSmooth", &UberFollow::heightSmooth)
        .field("distanceSmooth", &UberFollow::distanceSmooth);
    t.op("GoBabyGo", &UberFollow::GoBabyGo);
}

ENG_REGISTER_COMPONENT(UberFollow, "UberFollow");
