#include "controls/SpriteButton.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

bool ButtonHit::isNamed(const char* name) const { return object && object->name() == name; }

bool spriteButtonHit(const eng::Camera* camera, glm::vec2 screenPoint, eng::Ray& ray, ButtonHit& hit) {
    if (!camera) return false;
    ray = camera->screenPointToRay(screenPoint);
    eng::RaycastHit found;
    auto& world = camera->runtime().service<eng::PhysicsWorld>();
    if (!world.raycast(ray, found)) return false;
    hit.collider.reset(found.collider);
    hit.object.reset(&found.collider->object());
    hit.point = found.point;
    hit.distance = found.distance;
    return true;
}
