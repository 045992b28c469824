#include "vehicles/Trailer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/RigidBody.h"

void Trailer::update() {
    eng::RigidBody* rb = object().getComponent<eng::RigidBody>();
    // Setting it only when it differs keeps the body from being rebuilt every frame.
    if (rb && (!rb->hasCustomCenter() || rb->requestedCenter() != centerOfMass)) rb->setCenterOfMass(centerOfMass);
}

void Trailer::describe(eng::TypeBuilder<Trailer>& t) {
    t.field("centerOfMass", &Trailer::centerOfMass);
}

ENG_REGISTER_COMPONENT(Trailer, "Trailer");
