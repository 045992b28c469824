#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace eng {
template <class T> class TypeBuilder;

// A picture in the world: a quad in the object's x-y plane, centred on the
// object, facing the object's -z (towards a camera looking along +z), whose
// size in world units is the picture's size in pixels / pixelsPerUnit times
// the object's scale. A sprite is a resource path ("2D/GamePlay/Race1").
// Scene fields: "sprite", "color", "pixelsPerUnit", "sortingOrder", "flipX", "flipY", "enabled".
class SpriteRenderer : public Component, public Drawable {
public:
    std::string sprite;
    glm::vec4 color{1.f};
    float pixelsPerUnit = 100.f;
    int sortingOrder = 0; // higher draws over lower
    bool flipX = false, flipY = false;
    bool enabled = true;

    void setSprite(const std::string& path) { sprite = path; }
    void setColor(glm::vec4 c) { color = c; }

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<SpriteRenderer>& t);
};

} // namespace eng
