/*
 * Latches hit at the first collision, whatever was touched; nothing here clears it.
 */
#include "helicopter/heli_land.h"

#include "platform/core/TypeBuilder.h"

void heli_land::describe(eng::TypeBuilder<heli_land>& t) {
    t.field("hit", &heli_land::hit);
}
ENG_REGISTER_COMPONENT(heli_land, "heli-land");

void heli_land::onCollisionEnter(const eng::Collision&) {
    hit = true;
}
