/*
 * Connects lights to the component system and the renderer. describe lists the members under their
 * field names, and enlist passes the light to a draw list only while it is enabled, whatever its
 * kind.
 */
#include "platform/render/Light.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/DrawList.h"

namespace eng {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("ambient", &Light::ambient)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("enabled", &Light::enabled);
}

void Light::enlist(DrawList& list) {
    if (enabled) list.addLight(*this);
}

ENG_REGISTER_COMPONENT(Light, "Light");

} // namespace eng
