/*
 * Finds the object under a screen point by casting a camera ray into the physics world.
 */
#include "ui/SpriteButton.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

bool spriteButtonHit(const eng::Camera* camera, glm::vec2 screenPoint, eng::Ray& ray, ButtonHit& hit) {
    if (!camera) return false;
    ray = camera->screenPointToRay(screenPoint);
    eng::RaycastHit found;
    if (!camera->runtime().service<eng::PhysicsWorld>().raycast(ray, found)) return false;
    static_cast<eng::RaycastHit&>(hit) = found;
    return true;
}

bool spriteButtonReleased(const eng::Camera* camera, const eng::Input& input, eng::Ray& ray, ButtonHit& hit) {
    // The cast stands first so that ray and hit are refreshed on every call; the other order would
    // skip it without a release.
    return spriteButtonHit(camera, input.mousePosition(), ray, hit) && input.mouseButtonUp(0);
}
