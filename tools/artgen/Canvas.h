#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with an alpha of 0..1.
Color hex(uint32_t rgb, float a = 1.f);
Color mix(Color a, Color b, float t);
Color shade(Color c, float k); // k < 1 darker, > 1 lighter

struct Vec {
    float x = 0, y = 0;
};

// A shape as a signed distance in pixels (negative inside) with the box
// outside of which it is certainly empty.
struct Shape {
    std::function<float(float, float)> sdf;
    float x0, y0, x1, y1;
};

Shape circle(float cx, float cy, float r);
Shape roundRect(float x, float y, float w, float h, float r);
Shape polygon(std::vector<Vec> points);
Shape capsule(Vec a, Vec b, float r);
Shape ring(float cx, float cy, float r, float thickness);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grow(Shape s, float by);
Shape offset(Shape s, float dx, float dy);

// How a shape is filled: a colour per pixel position.
using Paint = std::function<Color(float, float)>;
Paint solid(Color c);
Paint vertical(Color top, Color bottom, float y0, float y1);

// A straight-alpha RGBA image, origin top left, y down. Drawing blends
// anti-aliased shapes over what is there.
class Canvas {
public:
    Canvas(int w, int h, Color fill = {0, 0, 0, 0});
    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, const Paint& p);
    void fill(const Shape& s, Color c) { fill(s, solid(c)); }
    // The shape with a band of outline around it.
    void fillOutlined(const Shape& s, const Paint& p, float outline, Color outlineColor);
    void fillOutlined(const Shape& s, Color c, float outline, Color outlineColor) {
        fillOutlined(s, solid(c), outline, outlineColor);
    }
    // A coverage mask (0..1, w*h) blended at (x, y) in one colour.
    void blendMask(const std::vector<float>& mask, int mw, int mh, int x, int y, Color c);
    void blendPixel(int x, int y, Color c, float coverage);
    // Fills every pixel from a function of its position (textures).
    void paintAll(const Paint& p);
    void draw(const Canvas& other, int x, int y);
    // Keeps only what lies inside the shape (rounded picture corners).
    void clip(const Shape& s);
    Color at(int x, int y) const { return px_[size_t(y * w_ + x)]; }

    bool writePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<Color> px_;
};

} // namespace artgen
