#include "helicopter/AltitudeSensor.h"

#include "helicopter/HeightRay.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

void AltitudeSensor::describe(eng::TypeBuilder<AltitudeSensor>&) {}
ENG_REGISTER_COMPONENT(AltitudeSensor, "altitude");

const AltitudeSensor* AltitudeSensor::of(const eng::SceneObject& helicopter) {
    return helicopter.getComponentInChildren<AltitudeSensor>(true);
}

void AltitudeSensor::update() {
    if (castHeightRay(*this, myRay, hit)) height = hit.distance;
}
