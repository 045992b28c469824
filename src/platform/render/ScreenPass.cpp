/*
 * Turns the scene's UI components and the frame's immediate commands into textured quads and text
 * in one shared batch. Each public call adds its items in the order given, then flushes them under
 * a pixel projection with y up. Components already use that direction, while commands count y from
 * the top and are flipped as they are added.
 */
#include "platform/render/ScreenPass.h"

#include "platform/render/DrawList.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiButton.h"
#include "platform/render/UiText.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/trigonometric.hpp>

namespace eng {

void ScreenPass::drawUi(const DrawList& list, glm::vec2 size) {
    auto t0 = RenderCounters::Clock::now();
    for (const DrawList::ScreenItem& it : list.screen) std::visit([&](auto* c) { add(*c, size); }, it.source);
    // The time is taken before flush, so the counter covers building the quads and not the GL
    // drawing.
    counters_.addOwn(t0);
    flush(size);
}

void ScreenPass::drawCommands(const std::vector<ScreenDrawCommand>& cmds, glm::vec2 size) {
    auto t0 = RenderCounters::Clock::now();
    for (const ScreenDrawCommand& c : cmds) add(c, size);
    counters_.addOwn(t0);
    flush(size);
}

void ScreenPass::flush(glm::vec2 size) {
    glDisable(GL_DEPTH_TEST);
    quads_.flush(glm::orthoLH_NO(0.f, size.x, 0.f, size.y, -1.f, 1.f));
}

void ScreenPass::add(const ScreenTexture& s, glm::vec2 size) {
    const GpuTexture& t = textures_.picture(s.texture);
    quads_.addRect(t.id, s.placement.pixels(size), s.color, t.uv);
}

void ScreenPass::add(const UiText& s, glm::vec2 size) {
    // Text scales with its rectangle: size 20 written for a height of 720 becomes 30 on a screen
    // 1080 high. It stops at 1 pixel on very small screens.
    const int px = std::max(1, int(std::lround(float(s.fontSize) * s.placement.scaleOn(size))));
    quads_.addTextInRect(s.text, s.placement.pixels(size), px, s.alignment, s.color, {s.shrinkToFit, s.outline});
}

void ScreenPass::add(const UiButton& b, glm::vec2 size) {
    glm::vec4 r = b.placement.pixels(size);
    const int px = std::max(1, int(std::lround(float(b.fontSize) * b.placement.scaleOn(size))));
    glm::vec4 tint = b.pressed() ? b.color * b.pressedColor : b.color;
    const GpuTexture& t = textures_.picture(b.image);
    quads_.addRect(t.id, r, tint, t.uv);
    if (!b.text.empty()) quads_.addTextInRect(b.text, r, px, TextAnchor::MiddleCenter, b.textColor);
}

// Commands place rectangles from the top left, y down.
void ScreenPass::add(const ScreenDrawCommand& c, glm::vec2 size) {
    if (c.kind != ScreenDrawCommand::Text) return addPicture(c, size);
    // The rectangle's bottom edge becomes its y: on a screen 720 high, y 10 and height 30 give
    // 680. A font size of 0 or less falls back to 16 below.
    glm::vec4 r(c.rect.x, size.y - c.rect.y - c.rect.height, c.rect.width, c.rect.height);
    // Centred text shrinks where it would overrun its rectangle.
    quads_.addTextInRect(c.texture, r, c.fontSize > 0 ? c.fontSize : 16, c.anchor, c.tint,
                         {c.anchor == TextAnchor::MiddleCenter, glm::vec4(0.f)});
}

// Rotate in top-left coordinates (y down, so positive degrees turn clockwise), then flip y.
void ScreenPass::addPicture(const ScreenDrawCommand& c, glm::vec2 size) {
    float a = glm::radians(c.degrees), ca = std::cos(a), sa = std::sin(a);
    const DrawRect& r = c.rect;
    // Bottom left, bottom right, top right, top left: the texture coordinates below follow the
    // same order, so both must change together.
    glm::vec2 corners[4] = {{r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
    glm::vec3 p[4];
    for (int i = 0; i < 4; ++i) {
        glm::vec2 d = corners[i] - c.pivot;
        // With y down, 90 degrees takes an offset of (1, 0) to (0, 1), from right of the pivot to
        // below it, which is clockwise on the screen.
        glm::vec2 q = c.pivot + glm::vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
        p[i] = {q.x, size.y - q.y, 0.f};
    }
    const GpuTexture& t = textures_.picture(c.texture);
    glm::vec2 uv[4] = {{t.uv.x, t.uv.y}, {t.uv.z, t.uv.y}, {t.uv.z, t.uv.w}, {t.uv.x, t.uv.w}};
    quads_.addQuad(t.id, p, uv, c.tint);
}

} // namespace eng
