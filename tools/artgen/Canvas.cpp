/*
 * Draws anti-aliased shapes into an RGBA image held as floats and saves it as a PNG. A Shape pairs
 * a signed distance function with a bounding box; the combining functions wrap copies of their
 * inputs, so a result does not depend on the shapes it came from. Filling turns the distance at
 * each pixel centre into a coverage and blends the paint's colour through blendPixel, where masks
 * and whole canvases end up too. paintAll and clip change the stored pixels directly.
 */
#include "Canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace artgen {

// 0xFF8000 gives red 1, green 128/255 or about 0.5, and blue 0; bits above the lowest 24 are
// ignored.
Color hex(uint32_t rgb, float a) {
    return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, a};
}
// t is not clamped here, so a value outside 0..1 runs past the two colours.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Up to 1 the colour is scaled towards black; above 1 it moves towards white by k - 1. With k =
// 1.25 a channel of 0.6 becomes 0.6 + 0.4 * 0.25 = 0.7, and k = 2 reaches white.
Color shade(Color c, float k) {
    if (k <= 1.f) return {c.r * k, c.g * k, c.b * k, c.a};
    float t = k - 1.f;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

namespace {
float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
float segmentDistance(float px, float py, Vec a, Vec b) {
    float bx = b.x - a.x, by = b.y - a.y, qx = px - a.x, qy = py - a.y;
    // t is the nearest point's place along the segment, held to its ends. From (0,0) to (10,0),
    // the point (13,4) gives t = 1.3, held to 1, and a distance of 5. Two equal ends would divide
    // by zero, so t is then 0.
    float l2 = bx * bx + by * by;
    float t = l2 > 0 ? std::clamp((qx * bx + qy * by) / l2, 0.f, 1.f) : 0.f;
    return len(qx - bx * t, qy - by * t);
}
} // namespace

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return len(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape roundRect(float x, float y, float w, float h, float r) {
    // A radius above half the shorter side is cut down: 40 by 20 with r = 15 uses 10, which makes
    // the ends half circles.
    r = std::min({r, w / 2, h / 2});
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
    return {[=](float px, float py) {
                float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
                // The first term measures outside the inner box, the second inside it. At the
                // centre of a 40 by 20 box with r = 5, q is (-15,-5), so the result is -5 - 5 =
                // -10, the distance to the nearest edge.
                return len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
            },
            x, y, x + w, y + h};
}

Shape polygon(std::vector<Vec> v) {
    // The box starts inside out, so the first point sets all four sides. With no points it stays
    // so, and fill visits no pixel.
    float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto& p : v) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {[v](float px, float py) {
                float d = 1e9f;
                bool inside = false;
                // j trails i and starts at the last point, which closes the outline.
                for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    d = std::min(d, segmentDistance(px, py, v[j], v[i]));
                    // Each edge crossed by a ray to the right flips inside, so areas covered twice
                    // become holes. The strict comparisons count a shared corner once and rule out
                    // level edges, which would divide by zero below.
                    if ((v[i].y > py) != (v[j].y > py) &&
                        px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            x0, y0, x1, y1};
}

Shape capsule(Vec a, Vec b, float r) {
    return {[=](float x, float y) { return segmentDistance(x, y, a, b) - r; }, std::min(a.x, b.x) - r,
            std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
}

Shape ring(float cx, float cy, float r, float t) {
    // The band is centred on r: radius 20 with thickness 4 covers 18 to 22.
    return {[=](float x, float y) { return std::abs(len(x - cx, y - cy) - r) - t / 2; }, cx - r - t, cy - r - t,
            cx + r + t, cy + r + t};
}

Shape unite(Shape a, Shape b) {
    return {[a, b](float x, float y) { return std::min(a.sdf(x, y), b.sdf(x, y)); }, std::min(a.x0, b.x0),
            std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
Shape subtract(Shape a, Shape b) {
    // Negating b turns it inside out. Cutting adds no area, so a's box still holds.
    return {[a, b](float x, float y) { return std::max(a.sdf(x, y), -b.sdf(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}
Shape intersect(Shape a, Shape b) {
    return {[a, b](float x, float y) { return std::max(a.sdf(x, y), b.sdf(x, y)); }, std::max(a.x0, b.x0),
            std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Shape grow(Shape s, float by) {
    return {[s, by](float x, float y) { return s.sdf(x, y) - by; }, s.x0 - by, s.y0 - by, s.x1 + by, s.y1 + by};
}
Shape offset(Shape s, float dx, float dy) {
    // The sample point moves the opposite way to the shape.
    return {[s, dx, dy](float x, float y) { return s.sdf(x - dx, y - dy); }, s.x0 + dx, s.y0 + dy, s.x1 + dx,
            s.y1 + dy};
}

Paint solid(Color c) {
    return [c](float, float) { return c; };
}
Paint vertical(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Canvas::Canvas(int w, int h, Color fill) : w_(w), h_(h), px_(size_t(w * h), fill) {}

// Blends over a pixel with straight alpha, so the weighted colours are divided by the new alpha.
// Red at coverage 0.5 on an empty pixel stays full red with alpha 0.5 and does not darken.
void Canvas::blendPixel(int x, int y, Color c, float coverage) {
    // Callers rely on this check to draw partly outside the canvas.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float sa = c.a * coverage;
    if (sa <= 0) return;
    Color& d = px_[size_t(y * w_ + x)];
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Canvas::fill(const Shape& s, const Paint& p) {
    // One extra pixel on each side, because soft edges reach half a pixel beyond the shape.
    int x0 = std::max(0, int(std::floor(s.x0)) - 1), y0 = std::max(0, int(std::floor(s.y0)) - 1);
    int x1 = std::min(w_ - 1, int(std::ceil(s.x1)) + 1), y1 = std::min(h_ - 1, int(std::ceil(s.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            // A centre right on the edge gets 0.5; half a pixel inside gives 1 and half a pixel
            // outside gives 0.
            float cov = std::clamp(0.5f - s.sdf(fx, fy), 0.f, 1.f);
            if (cov > 0) blendPixel(x, y, p(fx, fy), cov);
        }
}

void Canvas::fillOutlined(const Shape& s, const Paint& p, float outline, Color oc) {
    // The grown shape is painted first and the shape covers its middle, so a translucent fill lets
    // the outline colour show through.
    if (outline > 0) fill(grow(s, outline), oc);
    fill(s, p);
}

void Canvas::blendMask(const std::vector<float>& mask, int mw, int mh, int x, int y, Color c) {
    for (int j = 0; j < mh; ++j)
        for (int i = 0; i < mw; ++i) blendPixel(x + i, y + j, c, mask[size_t(j * mw + i)]);
}

void Canvas::paintAll(const Paint& p) {
    // Replaces colour and alpha without blending, and passes whole pixel positions where fill
    // passes centres.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) px_[size_t(y * w_ + x)] = p(float(x), float(y));
}

void Canvas::draw(const Canvas& o, int x, int y) {
    for (int j = 0; j < o.h_; ++j)
        for (int i = 0; i < o.w_; ++i) blendPixel(x + i, y + j, o.at(i, j), 1.f);
}

void Canvas::clip(const Shape& s) {
    // Visits the whole canvas and not just the shape's box, since the pixels outside are the ones
    // to clear.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            px_[size_t(y * w_ + x)].a *= std::clamp(0.5f - s.sdf(float(x) + 0.5f, float(y) + 0.5f), 0.f, 1.f);
}

bool Canvas::writePng(const std::string& path) const {
    std::vector<unsigned char> out(size_t(w_ * h_ * 4));
    // Clamped before rounding, so colours beyond 0..1 cannot wrap round; 0.5 becomes 128.
    auto byte = [](float v) { return (unsigned char)std::lround(std::clamp(v, 0.f, 1.f) * 255.f); };
    for (size_t i = 0; i < px_.size(); ++i) {
        out[i * 4 + 0] = byte(px_[i].r);
        out[i * 4 + 1] = byte(px_[i].g);
        out[i * 4 + 2] = byte(px_[i].b);
        out[i * 4 + 3] = byte(px_[i].a);
    }
    return stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4) != 0;
}

} // namespace artgen
