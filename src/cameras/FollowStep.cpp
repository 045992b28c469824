#include "cameras/FollowStep.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace {

float lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return a + delta * std::clamp(t, 0.f, 1.f);
}

} // namespace

void FollowStep::apply(eng::Transform& camera, const eng::Transform& target, float dt) const {
    const float wantedHeading = target.eulerAngles().y + side;
    const float wantedHeight = target.position().y + height;
    const float heading = lerpAngle(camera.eulerAngles().y, wantedHeading, rotationDamping * dt);
    float y = camera.position().y;
    y += (wantedHeight - y) * std::clamp(heightDamping * dt, 0.f, 1.f);
    const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0.f, 1.f, 0.f));
    glm::vec3 pos = target.position() - turn * glm::vec3(0.f, 0.f, 1.f) * distance;
    pos.y = y;
    camera.setPosition(pos);
    camera.lookAt(target.position());
}
