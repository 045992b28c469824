/*
 * Draws one camera's sprites and world texts as quads. draw() lets sortFor() pick and order the
 * items on the camera's layers, then the matching add() overload places each one's corners in the
 * world and hands them to the shared quad batch, which is flushed at the end. Blending relies on
 * that order, because nothing drawn here writes depth.
 */
#include "platform/render/SpritePass.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureCache.h"

#include <algorithm>

namespace eng {

namespace {

// Offset of a text block's top-left corner from its anchor point (layout space, y up).
glm::vec2 anchorOffset(TextAnchor a, glm::vec2 size) {
    // Anchors are numbered row by row, three to a row: LowerCenter is 7, so column 1 and row 2,
    // which moves the block left by half its width and up by its full height.
    int col = int(a) % 3, row = int(a) / 3;
    return {-size.x * 0.5f * float(col), size.y * 0.5f * float(row)};
}

} // namespace

void SpritePass::draw(const Camera& cam, const glm::mat4& vp, const DrawList& list) {
    auto t0 = RenderCounters::Clock::now();
    sortFor(cam, list);
    for (const Item& it : items_) {
        const glm::mat4& m = it.s->model;
        if (std::visit([&](auto* c) { return add(*c, m); }, it.s->source)) ++counters_.stats.sprites;
    }
    counters_.addOwn(t0);
    glEnable(GL_DEPTH_TEST);
    // Depth writes must come back on afterwards, as the mask also governs later meshes and depth
    // clears.
    glDepthMask(GL_FALSE);
    quads_.flush(vp);
    glDepthMask(GL_TRUE);
}

void SpritePass::sortFor(const Camera& cam, const DrawList& list) {
    glm::vec3 eye = cam.transform().position(), fwd = cam.transform().forward();
    items_.clear();
    for (const DrawList::SpriteItem& s : list.sprites)
        if (cam.seesLayer(s.layer)) items_.push_back({&s, glm::dot(glm::vec3(s.model[3]) - eye, fwd)});
    // The stable sort keeps list order for items equal in order and depth, so coplanar sprites do
    // not swap places arbitrarily.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.s->order != b.s->order ? a.s->order < b.s->order : a.depth > b.depth;
    });
}

bool SpritePass::add(const SpriteRenderer& s, const glm::mat4& m) {
    const GpuTexture& tex = textures_.picture(s.sprite);
    // Zero or negative values fall back to 100 and avoid a division by zero; a 200 pixel wide
    // picture then reaches from -1 to 1.
    float ppu = s.pixelsPerUnit > 0.f ? s.pixelsPerUnit : 100.f;
    float hw = float(tex.width) / ppu * 0.5f, hh = float(tex.height) / ppu * 0.5f;
    glm::vec3 p[4] = {glm::vec3(m * glm::vec4(-hw, -hh, 0, 1)), glm::vec3(m * glm::vec4(hw, -hh, 0, 1)),
                      glm::vec3(m * glm::vec4(hw, hh, 0, 1)), glm::vec3(m * glm::vec4(-hw, hh, 0, 1))};
    // Flipping swaps texture coordinates and leaves the corners alone, so the winding stays the
    // same.
    float u0 = s.flipX ? tex.uv.z : tex.uv.x, u1 = s.flipX ? tex.uv.x : tex.uv.z;
    float v0 = s.flipY ? tex.uv.w : tex.uv.y, v1 = s.flipY ? tex.uv.y : tex.uv.w;
    glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    quads_.addQuad(tex.id, p, uv, s.color);
    return true;
}

bool SpritePass::add(const TextMesh& t, const glm::mat4& m) {
    constexpr int kRaster = 48;
    TextLayout layout = quads_.font().layout(t.text, kRaster, t.alignment);
    if (layout.quads.empty()) return false;
    int lines = 1 + int(std::count(t.text.begin(), t.text.end(), '\n'));
    float lineWorld = t.characterSize * float(t.fontSize > 0 ? t.fontSize : 10) / 10.f;
    // The layout is in raster units. With characterSize 1 and fontSize 20 a line is 2 world units
    // tall; two lines laid out 96 high give a scale of 2 / 48.
    float scale = lineWorld / (layout.size.y / float(lines));
    glm::vec2 off = anchorOffset(t.anchor, layout.size);
    quads_.addText(layout, t.color, [&](glm::vec2 q) { return glm::vec3(m * glm::vec4((q + off) * scale, 0.f, 1.f)); });
    return true;
}

} // namespace eng
