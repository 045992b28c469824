/*
 * Starts one repeating tween, half a second per leg, when the object starts; the tween system then
 * carries the motion without any per-frame code here.
 */
#include "level/ArrowMovey.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/tween/TweenSystem.h"

void ArrowMovey::start() {
    const glm::quat& q = transform().localRotation();
    tweens().moveTo(object(), {.x = q.x, .y = q.y + 2.f},
                    {.time = 0.5f, .ease = eng::Ease::Linear, .loop = eng::LoopType::PingPong});
}

void ArrowMovey::describe(eng::TypeBuilder<ArrowMovey>&) {}

ENG_REGISTER_COMPONENT(ArrowMovey, "ArrowMovey");
