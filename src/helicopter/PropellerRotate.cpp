#include "helicopter/PropellerRotate.h"

#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

void PropellerRotate::describe(eng::TypeBuilder<PropellerRotate>& t) {
    t.field("rotationAxis", &PropellerRotate::rotationAxis)
        .field("angleOffset", &PropellerRotate::angleOffset)
        .field("angleRotationSpeed", &PropellerRotate::angleRotationSpeed);
}
ENG_REGISTER_COMPONENT(PropellerRotate, "PropellerRotate");

void PropellerRotate::lateUpdate() {
    // A zero axis means no turning rather than a broken rotation.
    if (glm::length(rotationAxis) < 1e-6f) return;
    // Wrapped before the float conversion, so that the rotor keeps its pace in long sessions.
    double degrees = std::fmod(double(angleRotationSpeed) * time().time + double(angleOffset), 360.0);
    transform().setLocalRotation(glm::angleAxis(glm::radians(float(degrees)), glm::normalize(rotationAxis)));
}
