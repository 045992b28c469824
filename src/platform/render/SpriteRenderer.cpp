#include "platform/render/SpriteRenderer.h"

#include "platform/core/TypeBuilder.h"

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

ENG_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer");

} // namespace eng
