/*
 * Turns a screen point into a physics hit seen through a camera.
 */
#include "controls/SpriteButton.h"

#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

bool spriteButtonHit(const eng::Camera* camera, glm::vec2 screenPoint, eng::Ray& ray, ButtonHit& hit) {
    if (!camera) return false;
    ray = camera->screenPointToRay(screenPoint);
    eng::RaycastHit found;
    if (!camera->runtime().service<eng::PhysicsWorld>().raycast(ray, found)) return false;
    // Fills only the RaycastHit part; a miss returns earlier and leaves hit unchanged.
    static_cast<eng::RaycastHit&>(hit) = found;
    return true;
}
