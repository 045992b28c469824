#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"
#include "platform/render/ScreenRect.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;

// A picture in screen space, drawn over the cameras' images.
// Scene fields: "texture", "anchor" ([x, y] fractions of the screen), "rect"
// ([x, y, width, height] pixels from the anchor, y up), "color", "depth"
// (lower draws over higher), "enabled".
class ScreenTexture : public Component, public Drawable {
public:
    std::string texture;
    ScreenPlacement placement;
    glm::vec4 color{1.f};
    int depth = 0;
    bool enabled = true;

    // The pixel rectangle relative to the anchor.
    glm::vec4 pixelInset() const { return placement.rect; }
    void setPixelInset(glm::vec4 r) { placement.rect = r; }

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<ScreenTexture>& t);
};

} // namespace eng
