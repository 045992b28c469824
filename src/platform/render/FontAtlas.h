#pragma once
#include "platform/render/Text.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

// One glyph of a laid-out text: a rectangle in layout space (pixels, y up,
// origin at the top left of the block) and its place in the atlas.
struct GlyphQuad {
    glm::vec2 min, max;     // layout pixels
    glm::vec2 uvMin, uvMax; // atlas coordinates
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0.f}; // the block's width and height in layout pixels
};

// Glyphs rasterised on demand into one single-channel atlas. Fonts are
// chained per glyph: DejaVu Sans first, then WenQuanYi Zen Hei for the CJK
// characters DejaVu lacks (loaded when first needed). The atlas is kWidth
// wide and starts a few shelves high: a screen's text takes a sliver of it, and
// it doubles its height when full (up to square) before it starts over.
class FontAtlas {
public:
    static constexpr int kWidth = 2048, kFirstHeight = 256;
    FontAtlas();
    ~FontAtlas();

    // False when not even the first font can be read; text is then not drawn.
    bool ready() const;
    // Whether some font of the chain has a glyph for the character.
    bool covers(uint32_t codepoint);

    // Lays out UTF-8 text ("\n" separates lines) at a pixel height.
    TextLayout layout(const std::string& utf8, int pixelHeight, TextAlignment alignment);
    // The same at a smaller height where its widest line would be wider than width.
    TextLayout layoutWithin(const std::string& utf8, int pixelHeight, TextAlignment alignment, float width);

    // The atlas pixels, kWidth by height(), row 0 at v = 0; dirty() tells whether rows
    // changed since markClean().
    const uint8_t* pixels() const { return pixels_.data(); }
    int height() const { return height_; }
    bool dirty() const { return dirtyMax_ > dirtyMin_; }
    int dirtyMin() const { return dirtyMin_; }
    int dirtyMax() const { return dirtyMax_; }
    void markClean() { dirtyMin_ = height_, dirtyMax_ = 0; }
    // Increments whenever the atlas was emptied or grew (the texture must be uploaded whole).
    uint32_t generation() const { return generation_; }

private:
    struct Font;
    struct Glyph {
        glm::vec2 offset{0.f}, size{0.f}; // bitmap box relative to the pen, y up
        glm::vec2 uvMin{0.f}, uvMax{0.f};
        float advance = 0.f;
    };
    const Glyph& glyph(uint32_t codepoint, int px);
    Font* fontFor(uint32_t codepoint, int& glyphIndex);
    bool place(int w, int h, int& x, int& y);
    bool grow();
    void reset();

    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<std::string> pending_; // fonts not loaded yet
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int height_ = kFirstHeight;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    int dirtyMin_ = kFirstHeight, dirtyMax_ = 0;
    uint32_t generation_ = 0;
    bool retrying_ = false;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s);

} // namespace eng
