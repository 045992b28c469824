/*
 * Runs the marker from a looping tween and one trigger; derived classes supply the arrow and the
 * key.
 */
#include "helicopter/ArrowMarker.h"

#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"

void ArrowMarker::start() {
    glm::vec3 p = transform().position();
    tweens().moveTo(object(), {.x = p.x, .y = p.y + 1.2f},
                    {.time = 0.6f, .ease = eng::Ease::Linear, .loop = eng::LoopType::PingPong});
    if (arrow()) arrow()->setActive(true);
    // Cleared at each start, so a 1 left from before does not count as reached.
    store().set(reachedKey(), 0);
}

void ArrowMarker::onTriggerEnter(eng::Collider& other) {
    if (other.object().name() != "chopper2") return;
    if (arrow()) arrow()->setActive(false);
    store().set(reachedKey(), 1);
}
