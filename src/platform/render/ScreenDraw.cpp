/*
 * Collects picture and text requests as plain commands and hands them out in drawing order. Both
 * draw calls fill a command and pass it to push, which numbers it by its place in the list. The
 * static helpers look the service up in the runtime first and drop the request if there is none.
 */
#include "platform/render/ScreenDraw.h"

#include "platform/core/Runtime.h"

#include <algorithm>

namespace eng {

void ScreenDraw::drawTexture(const std::string& texture, DrawRect rect, float degrees, glm::vec2 pivot, float depth,
                             glm::vec4 tint) {
    ScreenDrawCommand c;
    c.kind = ScreenDrawCommand::Texture;
    c.texture = texture;
    c.rect = rect;
    c.degrees = degrees;
    c.pivot = pivot;
    c.depth = depth;
    c.tint = tint;
    push(std::move(c));
}

void ScreenDraw::drawText(const std::string& text, DrawRect rect, int fontSize, glm::vec4 color, float depth,
                          TextAnchor anchor) {
    ScreenDrawCommand c;
    c.anchor = anchor;
    c.kind = ScreenDrawCommand::Text;
    // Text travels in the same string field as a picture's path, so readers must check kind first.
    c.texture = text;
    c.rect = rect;
    c.depth = depth;
    c.tint = color;
    c.fontSize = fontSize;
    push(std::move(c));
}

void ScreenDraw::push(ScreenDrawCommand c) {
    // Equal depths keep the order of the calls.
    c.sequence = uint32_t(commands_.size());
    commands_.push_back(std::move(c));
}

std::vector<ScreenDrawCommand> ScreenDraw::sorted() const {
    std::vector<ScreenDrawCommand> out = commands_;
    // Depths 0, 5, 0 come out as 5, then the two zeros in call order; the stable sort keeps that
    // order without reading sequence.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScreenDrawCommand& a, const ScreenDrawCommand& b) { return a.depth > b.depth; });
    return out;
}

void ScreenDraw::texture(Runtime& rt, const std::string& texture, DrawRect rect, float degrees, glm::vec2 pivot,
                         float depth, glm::vec4 tint) {
    if (auto* s = rt.findService<ScreenDraw>()) s->drawTexture(texture, rect, degrees, pivot, depth, tint);
}

void ScreenDraw::text(Runtime& rt, const std::string& text, DrawRect rect, int fontSize, glm::vec4 color, float depth) {
    if (auto* s = rt.findService<ScreenDraw>()) s->drawText(text, rect, fontSize, color, depth);
}

} // namespace eng
