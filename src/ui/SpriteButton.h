#pragma once
#include "platform/core/Ray.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RaycastHit.h"

#include <glm/vec2.hpp>

namespace eng {
class Camera;
class Input;
} // namespace eng

// What a sprite-button ray cast found, with the comparisons the buttons make.
// Empty when nothing was hit yet; it reads empty too once the hit object is gone.
struct ButtonHit : eng::RaycastHit {
    explicit operator bool() const { return bool(object); }
    // True when the hit collider belongs to the given object.
    bool is(const eng::SceneObject* o) const { return o && object.get() == o; }
    bool is(const eng::ObjectRef& o) const { return is(o.get()); }
    bool isNamed(const char* name) const { return object && object->name() == name; }
};

// The game-wide hit test of sprite buttons: a ray from the camera through a
// screen point (pixels, origin bottom left), cast at any distance on every
// layer but the one that ignores ray casts. The ray and the hit go to the
// caller's own fields; the hit is only replaced when something was hit, so
// a later release can still consult the last one. Returns whether it hit.
bool spriteButtonHit(const eng::Camera* camera, glm::vec2 screenPoint, eng::Ray& ray, ButtonHit& hit);

// The menu screens' test, every frame: the hit test at the primary pointer,
// then true when it hit and the primary button was released this frame.
bool spriteButtonReleased(const eng::Camera* camera, const eng::Input& input, eng::Ray& ray, ButtonHit& hit);
