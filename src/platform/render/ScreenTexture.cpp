/*
 * Exposes the picture's fields and placement to the scene description by name, and puts the
 * component on the draw list's screen items, with its depth, while it is enabled.
 */
#include "platform/render/ScreenTexture.h"

#include "platform/render/DrawList.h"
#include "platform/render/RenderFields.h"

namespace eng {

void ScreenTexture::describe(TypeBuilder<ScreenTexture>& t) {
    t.field("texture", &ScreenTexture::texture)
        .field("color", &ScreenTexture::color)
        .field("depth", &ScreenTexture::depth)
        .field("enabled", &ScreenTexture::enabled);
    describePlacement(t);
}

void ScreenTexture::enlist(DrawList& list) {
    if (enabled) list.addScreen(*this, depth);
}

ENG_REGISTER_COMPONENT(ScreenTexture, "ScreenTexture");

} // namespace eng
