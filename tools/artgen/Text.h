#pragma once
#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace artgen {

// Bold Latin text with a CJK fallback font, drawn with a dark outline.
class Text {
public:
    // Loads the fonts; false when the Latin one is missing.
    bool load(const std::string& latinFont, const std::string& cjkFont);

    // Width in pixels of a line at a pixel height.
    float width(const std::string& utf8, float px) const;
    // The largest size up to px at which the line fits in maxWidth.
    float fit(const std::string& utf8, float px, float maxWidth) const;
    // Draws a line centred on (cx, cy) (the middle of its capital letters).
    void draw(Canvas& c, const std::string& utf8, float cx, float cy, float px, Color fill, float outline = 0,
              Color outlineColor = {}) const;
    // The same, left-aligned at x.
    void drawLeft(Canvas& c, const std::string& utf8, float x, float cy, float px, Color fill, float outline = 0,
                  Color outlineColor = {}) const;

    struct Font;

private:
    void render(Canvas& c, const std::string& utf8, float x, float cy, float px, Color fill, float outline,
                Color outlineColor) const;
    std::vector<std::vector<unsigned char>> files_;
    std::vector<std::shared_ptr<Font>> fonts_;
};

} // namespace artgen
