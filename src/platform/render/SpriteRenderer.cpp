/*
 * Makes the sprite's fields and its setSprite operation available by name, and lists the sprite
 * for drawing when it can be seen.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/DrawList.h"

namespace eng {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("enabled", &SpriteRenderer::enabled)
        .op("setSprite", &SpriteRenderer::setSprite);
}

void SpriteRenderer::enlist(DrawList& list) {
    // The check for an empty path matters: TextureCache::picture() would turn it into a white
    // quad.
    if (enabled && !sprite.empty() && color.a > 0.f) list.addSprite(*this, sortingOrder);
}

ENG_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer");

} // namespace eng
