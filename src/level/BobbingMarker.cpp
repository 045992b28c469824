/*
 * Starts a single repeating tween when the marker starts, so no per-frame code is needed; the
 * component is registered under a name that differs from the class.
 */
#include "level/BobbingMarker.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/tween/TweenSystem.h"

void BobbingMarker::start() {
    const glm::quat& q = transform().localRotation();
    tweens().moveTo(object(), {.x = q.x, .y = q.y + kRise},
                    {.time = kHalfPeriod, .ease = eng::Ease::Linear, .loop = eng::LoopType::PingPong, .local = true});
}

void BobbingMarker::describe(eng::TypeBuilder<BobbingMarker>&) {}

ENG_REGISTER_COMPONENT(BobbingMarker, "ArrowMovey");
