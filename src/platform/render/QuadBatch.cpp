/*
 * Queues textured quads on the CPU and draws them together at flush. The add methods all end in
 * addQuad, which appends four vertices and extends or opens a run of one texture. flush then
 * brings the font texture up to date, makes sure there are enough indices, streams the vertices
 * and issues a draw call per run. Queue order is drawing order, so later quads blend over earlier
 * ones. init must succeed before text is queued, since glyph quads record the font texture's id.
 */
#include "platform/render/QuadBatch.h"

#include "platform/core/Log.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/Shaders.h"
#include "platform/render/StreamBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

namespace {

// Anchors count three to a row, so the remainder is the column: anchor 5 is row 1, column 2, and
// gives alignment 2.
TextAlignment alignmentOf(TextAnchor a) {
    return TextAlignment(int(a) % 3);
}

} // namespace

QuadBatch::~QuadBatch() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &fontTexture_);
}

bool QuadBatch::init(Log& log, std::string& error) {
    if (!program_.build(shaders::quadVertex, shaders::quadFragment, error)) return false;
    program_.use();
    glUniform1i(program_.uniform("uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &ibo_);
    // The enabled attributes and the index buffer binding are stored in the vertex array, so it
    // must stay bound until both are set.
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    makeFontTexture();
    if (!font_.ready()) log.warning("renderer: no font found; text is not drawn");
    return true;
}

void QuadBatch::makeFontTexture() {
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void QuadBatch::addQuad(GLuint texture, const glm::vec3 p[4], const glm::vec2 uv[4], glm::vec4 color) {
    // Only the last run can grow, which keeps the blending order: textures A, A, B, A make three
    // runs, not two. A run's first counts quads, so it starts at 2 when 8 vertices are queued.
    if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, vertices_.size() / 4, 0});
    for (int i = 0; i < 4; ++i) vertices_.push_back({p[i], uv[i], color});
    ++runs_.back().count;
}

void QuadBatch::addRect(GLuint texture, glm::vec4 r, glm::vec4 color, glm::vec4 part) {
    // Corners go round from the bottom left; the indices in growIndices rely on four corners in
    // ring order.
    glm::vec3 p[4] = {{r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}};
    glm::vec2 uv[4] = {{part.x, part.y}, {part.z, part.y}, {part.z, part.w}, {part.x, part.w}};
    addQuad(texture, p, uv, color);
}

void QuadBatch::addTextInRect(const std::string& text, glm::vec4 r, int px, TextAnchor anchor, glm::vec4 color,
                              const TextStyle& style) {
    TextLayout layout = style.shrinkToFit ? font_.layoutWithin(text, px, alignmentOf(anchor), r.z)
                                          : font_.layout(text, px, alignmentOf(anchor));
    if (layout.quads.empty()) return;
    int col = int(anchor) % 3, row = int(anchor) / 3;
    // The column shares out the spare width: a text 80 wide in a rectangle of 200 starts 0, 60 or
    // 120 from the left.
    float x = r.x + (r.z - layout.size.x) * 0.5f * float(col);
    // Row 0 touches the top edge and row 2 takes up all the spare height, which rests the text on
    // the bottom.
    float top = r.y + r.w - (r.w - layout.size.y) * 0.5f * float(row);
    glm::vec2 origin(std::round(x), std::round(top));
    if (style.outline.a > 0.f) {
        // Eight copies a little way out make a dark rim that reads over any background.
        const float w = std::max(1.f, std::round(float(px) / 14.f));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const glm::vec2 at = origin + glm::vec2(float(dx), float(dy)) * w;
                addText(layout, style.outline, [&](glm::vec2 q) { return glm::vec3(at + q, 0.f); });
            }
    }
    // The text itself is queued last so that it covers the middle of its outline copies.
    addText(layout, color, [&](glm::vec2 q) { return glm::vec3(origin + q, 0.f); });
}

void QuadBatch::uploadFont() {
    // A new generation means the whole texture is allocated again; otherwise only the changed rows
    // are sent.
    if (!font_.dirty() && font_.generation() == fontGeneration_) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font_.generation() != fontGeneration_) {
        // The atlas holds coverage only: it reads as white with that alpha.
        gl::allocateCoverage(FontAtlas::kWidth, font_.height(), font_.pixels());
        fontGeneration_ = font_.generation();
    } else {
        // dirtyMax is one past the last changed row: 10 and 14 send rows 10 to 13.
        int y0 = font_.dirtyMin(), rows = font_.dirtyMax() - y0;
        gl::updateCoverage(FontAtlas::kWidth, y0, rows, font_.pixels() + size_t(y0) * FontAtlas::kWidth);
    }
    font_.markClean();
}

// The shared index buffer covers at least this many quads; the vertex array is bound.
void QuadBatch::growIndices(size_t quads) {
    if (quads <= capacity_) return;
    // Growing past the request keeps rebuilds rare: from 256, a need for 300 quads makes room for
    // 768.
    capacity_ = std::max(quads, capacity_ * 2 + 256);
    std::vector<uint32_t> idx;
    idx.reserve(capacity_ * 6);
    // Two triangles share the diagonal from corner 0 to 2; quad 1 gives 4, 5, 6 and 4, 6, 7.
    for (uint32_t q = 0; q < capacity_; ++q)
        idx.insert(idx.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
}

void QuadBatch::bindVertices() {
    streams_.stream(vertices_.data(), vertices_.size() * sizeof(Vertex));
    // An attribute pointer keeps the buffer bound when it is set, so the pointers are set again
    // after each stream call.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, color));
}

void QuadBatch::flush(const glm::mat4& vp) {
    if (vertices_.empty()) return;
    uploadFont();
    glBindVertexArray(vao_);
    growIndices(vertices_.size() / 4);
    bindVertices();
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 leaves 0.75, where the
    // colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        // The offset is in bytes: a run starting at quad 2 begins at index 12, byte 48.
        glDrawElements(GL_TRIANGLES, GLsizei(r.count * 6), GL_UNSIGNED_INT, (void*)(r.first * 6 * sizeof(uint32_t)));
        ++counters_.stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    vertices_.clear();
    runs_.clear();
}

} // namespace eng
