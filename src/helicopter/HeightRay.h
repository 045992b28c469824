#pragma once
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace eng {
class Component;
} // namespace eng

// The helicopter's height ray: from the component's object along its own
// backward axis (the object is turned so that this axis points down), at
// any distance. Trigger volumes (markers, the drop zone) are not ground and
// are passed through. The ray and the hit go to the caller's fields; the
// hit is only replaced when something was hit. Returns whether it hit.
bool castHeightRay(const eng::Component& from, eng::Ray& ray, eng::RaycastHit& hit);
