#include "cameras/FollowStep.h"

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

float lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    return a + delta * std::clamp(t, 0.f, 1.f);
}

} // namespace

void followStep(eng::Transform& camera, const eng::Transform& target, const FollowParams& p, float dt) {
    float wantedHeading = target.eulerAngles().y + p.side;
    float wantedHeight = target.position().y + p.height;
    float heading = lerpAngle(camera.eulerAngles().y, wantedHeading, p.rotationDamping * dt);
    float currentHeight = camera.position().y;
    currentHeight += (wantedHeight - currentHeight) * std::clamp(p.heightDamping * dt, 0.f, 1.f);
    glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0.f, 1.f, 0.f));
    glm::vec3 pos = target.position() - turn * glm::vec3(0.f, 0.f, 1.f) * p.distance;
    pos.y = currentHeight;
    camera.setPosition(pos);
    camera.lookAt(target.position());
    // Between physics steps the target is drawn ahead of where the last step left it; the
    // view is drawn moved by as much, so that it moves every frame with the target.
    eng::DrawPoses& poses = camera.object().runtime().drawPoses();
    const glm::vec3 shift = poses.drawnPosition(target) - target.position();
    if (shift != glm::vec3(0.f)) poses.set(camera, glm::translate(glm::mat4(1.f), shift));
}
