#pragma once
#include "platform/render/FontAtlas.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Text.h"

#include "platform/render/Gl.h"
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace eng {

class Log;
class StreamBuffers;
struct RenderCounters;

// How a text is set in its rectangle beyond size, anchor and colour.
struct TextStyle {
    bool shrinkToFit = false; // a smaller size where the widest line would overrun the rectangle
    glm::vec4 outline{0.f};   // drawn around every glyph first, where its alpha is above 0
};

// Textured quads (sprites, text, screen pictures) queued in order and drawn in one
// buffer, one call per run of the same texture. Text comes from the font atlas.
class QuadBatch {
public:
    QuadBatch(StreamBuffers& streams, RenderCounters& counters) : streams_(streams), counters_(counters) {}
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;
    ~QuadBatch();

    bool init(Log& log, std::string& error);

    void addQuad(GLuint texture, const glm::vec3 p[4], const glm::vec2 uv[4], glm::vec4 color);
    // A picture filling a rectangle: x, y (bottom left), width, height.
    // uv: the part of the texture (u0, v0, u1, v1).
    void addRect(GLuint texture, glm::vec4 rect, glm::vec4 color, glm::vec4 uv = {0.f, 0.f, 1.f, 1.f});
    // A laid-out text placed by a function from layout pixels to the target space.
    template <class Place> void addText(const TextLayout& layout, glm::vec4 color, Place&& place);
    // Text of px pixels per line placed in a rectangle, on whole pixels.
    void addTextInRect(const std::string& text, glm::vec4 rect, int px, TextAnchor anchor, glm::vec4 color,
                       const TextStyle& style = {});
    FontAtlas& font() { return font_; }

    // Draws and empties the queue, blended, with the given view-projection.
    void flush(const glm::mat4& vp);

private:
    struct Vertex {
        glm::vec3 pos;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct Run {
        GLuint texture;
        size_t first, count;
    };
    void makeFontTexture();
    void uploadFont();
    void growIndices(size_t quads);
    void bindVertices();

    StreamBuffers& streams_;
    RenderCounters& counters_;
    GlProgram program_;
    FontAtlas font_;
    GLuint fontTexture_ = 0;
    uint32_t fontGeneration_ = ~0u;
    GLuint vao_ = 0, ibo_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

template <class Place> void QuadBatch::addText(const TextLayout& layout, glm::vec4 color, Place&& place) {
    for (const GlyphQuad& q : layout.quads) {
        glm::vec3 p[4] = {place({q.min.x, q.min.y}), place({q.max.x, q.min.y}), place({q.max.x, q.max.y}),
                          place({q.min.x, q.max.y})};
        glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        addQuad(fontTexture_, p, uv, color);
    }
}

} // namespace eng
