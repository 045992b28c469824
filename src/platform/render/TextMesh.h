#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"
#include "platform/render/Text.h"

#include <glm/vec4.hpp>
#include <string>

namespace eng {
template <class T> class TypeBuilder;

// Text in the world, in the object's x-y plane, read from a camera looking
// along +z. One line is characterSize × fontSize / 10 world units tall
// (fontSize 0 means 10). Lines are separated by "\n".
// Scene fields: "text", "color", "characterSize", "fontSize", "anchor", "alignment",
// "sortingOrder", "enabled".
class TextMesh : public Component, public Drawable {
public:
    std::string text;
    glm::vec4 color{1.f};
    float characterSize = 1.f;
    int fontSize = 0;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    int sortingOrder = 0;
    bool enabled = true;

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<TextMesh>& t);
};

} // namespace eng
