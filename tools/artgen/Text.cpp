/*
 * Turns UTF-8 strings into pixels with stb_truetype. Each string is decoded to code points, and
 * each code point takes the first loaded font that has a glyph for it, or the last font when none
 * has. The measuring and drawing paths make that choice alike, so a centred line lands where its
 * measured width says. Drawing collects the whole line in one coverage mask, then blends the
 * outline and the face from it. A successful load must come before drawing.
 */
#include "Text.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace artgen {

// stbtt_fontinfo keeps a pointer into the font's bytes, so the matching buffer in files_ has to
// live as long as this does.
struct Text::Font {
    stbtt_fontinfo info;
};

namespace {

// The lead byte gives the sequence length and its own payload bits; each following byte adds six.
// For C3 A9, n is 2, the lead leaves 3, and 3 * 64 + 41 gives 233. A sequence cut off by the end
// of the string yields what was gathered so far.
std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 31) : n == 3 ? (c & 15) : (c & 7);
        for (int k = 1; k < n && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | ((unsigned char)s[i + size_t(k)] & 63);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

} // namespace

bool Text::load(const std::string& latin, const std::string& cjk) {
    // The order matters: fonts_ is searched front to back, so Latin glyphs win over the
    // fallback's.
    for (const std::string& path : {latin, cjk}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (&path == &latin) return false;
            continue;
        }
        files_.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        auto f = std::make_shared<Font>();
        const unsigned char* data = files_.back().data();
        if (!stbtt_InitFont(&f->info, data, stbtt_GetFontOffsetForIndex(data, 0))) return false;
        fonts_.push_back(f);
    }
    return !fonts_.empty();
}

float Text::width(const std::string& utf8, float px) const {
    float w = 0;
    for (uint32_t cp : decode(utf8)) {
        for (auto& f : fonts_) {
            // The last font is measured even without the glyph, because render draws that font's
            // missing-glyph shape.
            if (!stbtt_FindGlyphIndex(&f->info, int(cp)) && &f != &fonts_.back()) continue;
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&f->info, int(cp), &adv, &lsb);
            w += float(adv) * stbtt_ScaleForPixelHeight(&f->info, px);
            break;
        }
    }
    return w;
}

float Text::fit(const std::string& utf8, float px, float maxWidth) const {
    float w = width(utf8, px);
    // Width grows linearly with px, so one division is enough: 400 wide at 40 px with a limit of
    // 300 gives 30 px. Empty text has width 0 and keeps px.
    return w > maxWidth ? px * maxWidth / w : px;
}

void Text::draw(Canvas& c, const std::string& s, float cx, float cy, float px, Color fill, float outline,
                Color oc) const {
    render(c, s, cx - width(s, px) / 2, cy, px, fill, outline, oc);
}

void Text::drawLeft(Canvas& c, const std::string& s, float x, float cy, float px, Color fill, float outline,
                    Color oc) const {
    render(c, s, x, cy, px, fill, outline, oc);
}

void Text::render(Canvas& c, const std::string& s, float x, float cy, float px, Color fill, float outline,
                  Color oc) const {
    // Glyph coverage goes into one mask first, so that the outline of one
    // letter never covers the face of its neighbour.
    int pad = int(std::ceil(outline)) + 2;
    int mw = int(std::ceil(width(s, px))) + pad * 2, mh = int(std::ceil(px * 1.4f)) + pad * 2;
    std::vector<float> mask(size_t(mw * mh), 0.f);
    const float baseline = float(pad) + px * 1.05f; // within the mask
    float pen = float(pad);
    for (uint32_t cp : decode(s)) {
        const Font* font = fonts_.back().get();
        for (auto& f : fonts_)
            if (stbtt_FindGlyphIndex(&f->info, int(cp))) {
                font = f.get();
                break;
            }
        float scale = stbtt_ScaleForPixelHeight(&font->info, px);
        int adv, lsb, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&font->info, int(cp), &adv, &lsb);
        // The glyph is rasterised at the pen's fractional offset and placed at its whole part,
        // which keeps letter spacing even at small sizes.
        float shift = pen - std::floor(pen);
        stbtt_GetCodepointBitmapBoxSubpixel(&font->info, int(cp), scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> g(size_t(gw * gh));
            stbtt_MakeCodepointBitmapSubpixel(&font->info, g.data(), gw, gh, gw, scale, scale, shift, 0, int(cp));
            int ox = int(std::floor(pen)) + x0, oy = int(baseline) + y0;
            for (int j = 0; j < gh; ++j)
                for (int i = 0; i < gw; ++i) {
                    int mx = ox + i, my = oy + j;
                    if (mx < 0 || my < 0 || mx >= mw || my >= mh) continue;
                    float& m = mask[size_t(my * mw + mx)];
                    // Boxes of neighbouring letters may overlap, so coverage adds up and is capped
                    // at full.
                    m = std::min(1.f, m + float(g[size_t(j * gw + i)]) / 255.f);
                }
        }
        pen += float(adv) * scale;
    }
    // Place the mask so that the middle of a capital letter sits on cy.
    int left = int(std::lround(x)) - pad;
    // The middle of a capital is taken as 0.36 px-heights above the baseline. With px 100 and no
    // outline, the baseline is at 107 and that middle at 71, so cy 200 puts top at 129.
    int top = int(std::lround(cy - (baseline - px * 0.36f)));
    if (outline > 0) {
        std::vector<float> out(mask.size(), 0.f);
        int r = int(std::ceil(outline));
        for (int y = 0; y < mh; ++y)
            for (int xx = 0; xx < mw; ++xx) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        int sx = xx + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= mw || sy >= mh) continue;
                        float d = std::sqrt(float(dx * dx + dy * dy));
                        // The outline is the mask grown by a disc with a soft rim: at outline 3, a
                        // neighbour 2 pixels away counts fully and one 3 away counts half. Taking
                        // the maximum keeps overlapping neighbours from adding up.
                        float w = std::clamp(outline + 0.5f - d, 0.f, 1.f);
                        best = std::max(best, mask[size_t(sy * mw + sx)] * w);
                    }
                out[size_t(y * mw + xx)] = best;
            }
        c.blendMask(out, mw, mh, left, top, oc);
    }
    // The face goes on last, since the grown mask also covers the letters themselves.
    c.blendMask(mask, mw, mh, left, top, fill);
}

} // namespace artgen
