#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"
#include "platform/render/ScreenRect.h"
#include "platform/render/Text.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;

// Text in screen space, laid out inside its rectangle.
// Scene fields: "text", "anchor", "rect" (as ScreenTexture), "fontSize" (pixels),
// "color", "alignment" (anchor names of Text.h: where the block sits in the
// rectangle, and how its lines line up), "depth", "enabled";
// "referenceHeight" (as ScreenTexture's, and it scales fontSize too);
// "shrinkToFit": a smaller size where a line would overrun the rectangle;
// "outline": the colour of a rim around the glyphs (none where its alpha is 0).
class UiText : public Component, public Drawable {
public:
    std::string text;
    ScreenPlacement placement;
    int fontSize = 24;
    glm::vec4 color{1.f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int depth = 0;
    bool enabled = true;
    bool shrinkToFit = false;
    glm::vec4 outline{0.f};

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<UiText>& t);
};

} // namespace eng
