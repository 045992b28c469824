#pragma once
#include "platform/core/Service.h"
#include "platform/render/Text.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace eng {

// A rectangle of the screen for immediate-mode drawing: pixels, origin at
// the TOP left, y down.
struct DrawRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct ScreenDrawCommand {
    enum Kind { Texture, Text } kind = Texture;
    std::string texture; // resource path, or the text to draw
    DrawRect rect;
    float degrees = 0.f;  // clockwise on the screen, about pivot
    glm::vec2 pivot{0.f}; // top-left pixels
    float depth = 0.f;    // lower depth draws over higher
    glm::vec4 tint{1.f};
    int fontSize = 0;                          // text only
    TextAnchor anchor = TextAnchor::UpperLeft; // text only: where it sits in rect
    uint32_t sequence = 0;                     // equal depths draw in call order
};

// Immediate-mode drawing into the screen, called from Behaviour::onScreenDraw.
// Commands are collected during the frame and drawn over everything else,
// sorted by depth, when the frame is presented; a frame's list is cleared
// when the next frame starts drawing. Without this service (headless runs)
// the static helpers do nothing.
class ScreenDraw : public Service {
public:
    ScreenDraw() = default;
    explicit ScreenDraw(Runtime&) {}
    ServicePhase phase() const override { return ServicePhase::Output; }

    void drawTexture(const std::string& texture, DrawRect rect, float degrees = 0.f, glm::vec2 pivot = {0.f, 0.f},
                     float depth = 0.f, glm::vec4 tint = glm::vec4(1.f));
    void drawText(const std::string& text, DrawRect rect, int fontSize, glm::vec4 color = glm::vec4(1.f),
                  float depth = 0.f, TextAnchor anchor = TextAnchor::UpperLeft);

    // The commands of the current frame, in call order.
    const std::vector<ScreenDrawCommand>& commands() const { return commands_; }
    // The commands in drawing order (higher depth first).
    std::vector<ScreenDrawCommand> sorted() const;
    void clear() { commands_.clear(); }

    void render(Runtime&) override { clear(); }

    // Shortcuts that find the runtime's ScreenDraw, if any.
    static void texture(Runtime& rt, const std::string& texture, DrawRect rect, float degrees = 0.f,
                        glm::vec2 pivot = {0.f, 0.f}, float depth = 0.f, glm::vec4 tint = glm::vec4(1.f));
    static void text(Runtime& rt, const std::string& text, DrawRect rect, int fontSize,
                     glm::vec4 color = glm::vec4(1.f), float depth = 0.f);

private:
    void push(ScreenDrawCommand c);
    std::vector<ScreenDrawCommand> commands_;
};

} // namespace eng
