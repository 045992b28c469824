/*
 * Spins its object on each update about the axes switched on, with a stored flag that can hold the
 * x spin.
 */
#include "menus/ObjectRotation.h"

#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

void ObjectRotation::describe(eng::TypeBuilder<ObjectRotation>& t) {
    t.field("speed", &ObjectRotation::speed)
        .field("x", &ObjectRotation::x)
        .field("y", &ObjectRotation::y)
        .field("z", &ObjectRotation::z);
}
ENG_REGISTER_COMPONENT(ObjectRotation, "ObjectRotation");

void ObjectRotation::start() {
    store().set(key::pausetouch, 0);
}

void ObjectRotation::update() {
    // Scaling by frame time keeps the spin rate steady: speed 90 and a 0.02 s frame give 1.8
    // degrees.
    float angle = speed * time().deltaTime;
    if (x && store().get(key::pausetouch) == 0) transform().rotate({angle, 0.f, 0.f});
    if (y) transform().rotate({0.f, angle, 0.f});
    if (z) transform().rotate({0.f, 0.f, angle});
}
