/*
 * Turns UTF-8 text into textured quads, rasterising a glyph into one shared coverage image when it
 * is not cached there. A layout decodes the string, measures its lines, then places quads; both
 * passes go through the glyph cache, which on a miss picks a font, reserves a rectangle on the
 * current shelf and draws into it. Running out of room makes the image taller, or empties it once
 * it is at full height. Either change raises the generation, because quads laid out earlier then
 * carry atlas coordinates that no longer match.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <iterator>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

// The font file is mapped, not read: the CJK collection is 16 MiB and only the
// pages of the glyphs in use are ever touched.
struct FontAtlas::Font {
    const unsigned char* data = nullptr;
    size_t size = 0;
    stbtt_fontinfo info{};
    bool ok = false;
    float ascent = 0, descent = 0, lineGap = 0; // font units

    // Each early return leaves ok false. If the data is mapped but rejected as a font, the mapping
    // stays until the destructor releases it.
    explicit Font(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            // The mapping outlives the descriptor, so the file can be closed straight afterwards.
            void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) data = static_cast<const unsigned char*>(p), size = size_t(st.st_size);
        }
        ::close(fd);
        if (!data) return;
        int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || size_t(offset) >= size || !stbtt_InitFont(&info, data, offset)) return;
        int a, d, g;
        stbtt_GetFontVMetrics(&info, &a, &d, &g);
        ascent = float(a), descent = float(d), lineGap = float(g);
        ok = true;
    }
    ~Font() {
        if (data) ::munmap(const_cast<unsigned char*>(data), size);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    float scale(int px) const { return stbtt_ScaleForPixelHeight(&info, float(px)); }
};

namespace {
const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
}

// A bad lead byte, a sequence cut short by the end or a wrong continuation byte yields one U+FFFD
// and skips one byte only, so a valid character starting at the next byte is still decoded.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

FontAtlas::FontAtlas() : pixels_(size_t(kWidth) * size_t(kFirstHeight), 0) {
    fonts_.push_back(std::make_unique<Font>(kFonts[0]));
    pending_.assign(std::begin(kFonts) + 1, std::end(kFonts));
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::ready() const {
    return !fonts_.empty() && fonts_.front()->ok;
}

// Tries the fonts in chain order and opens a pending one only when all loaded before it lack the
// character. A font that failed to load stays in the list and is skipped, so it is not opened
// again for each lookup.
FontAtlas::Font* FontAtlas::fontFor(uint32_t cp, int& index) {
    for (size_t i = 0;; ++i) {
        if (i == fonts_.size()) {
            if (pending_.empty()) break;
            fonts_.push_back(std::make_unique<Font>(pending_.front()));
            pending_.erase(pending_.begin());
        }
        Font* f = fonts_[i].get();
        if (!f->ok) continue;
        index = stbtt_FindGlyphIndex(&f->info, int(cp));
        if (index) return f;
    }
    index = 0; // the first font's missing-glyph box
    return fonts_.front()->ok ? fonts_.front().get() : nullptr;
}

bool FontAtlas::covers(uint32_t cp) {
    int index = 0;
    // A missing character also returns a font, with index 0, so the index has to be tested too.
    return fontFor(cp, index) && index != 0;
}

// Keeps the current height. Shelves start at 1, which leaves an empty border pixel at the left and
// top.
void FontAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirtyMin_ = 0, dirtyMax_ = height_;
    ++generation_;
}

// Rows keep their place when the atlas grows; only the v coordinates, a share of
// the height, halve (exactly: the heights are powers of two).
bool FontAtlas::grow() {
    if (height_ >= kWidth) return false;
    const float shrink = float(height_) / float(2 * height_);
    height_ *= 2;
    // The width is fixed, so resizing appends blank rows and moves no existing pixel.
    pixels_.resize(size_t(kWidth) * size_t(height_), 0);
    for (auto& [key, g] : glyphs_) {
        g.uvMin.y *= shrink;
        g.uvMax.y *= shrink;
    }
    dirtyMin_ = 0, dirtyMax_ = height_;
    ++generation_;
    return true;
}

// Packs rectangles left to right on shelves with a one-pixel gap. From an empty atlas a 10 x 12
// glyph lands at (1, 1) and the next starts at x = 12; once the row is full, the next shelf starts
// at y = 14.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (w + 2 > kWidth || h + 2 > kWidth) return false;
    if (shelfX_ + w + 1 > kWidth) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // Only the last shelf is open, so a taller glyph can still extend it downwards without meeting
    // anything.
    while (shelfY_ + h + 1 > height_)
        if (!grow()) return false;
    x = shelfX_, y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp, int px) {
    // Each pixel height has its own bitmap: character 0x41 at height 16 has the key 0x410010.
    uint64_t key = (uint64_t(cp) << 16) | uint64_t(px & 0xFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    int index = 0;
    Font* f = fontFor(cp, index);
    if (f) {
        float s = f->scale(px);
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&f->info, index, &adv, &lsb);
        g.advance = float(adv) * s;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&f->info, index, s, s, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0, ax = 0, ay = 0;
        // A blank such as a space takes no atlas room; its size stays zero and only its advance
        // counts.
        if (w > 0 && h > 0) {
            if (!place(w, h, ax, ay)) {
                // Full: start over; glyphs still needed come back on demand.
                reset();
                place(w, h, ax, ay);
                key = (uint64_t(cp) << 16) | uint64_t(px & 0xFFFF);
            }
            stbtt_MakeGlyphBitmap(&f->info, &pixels_[size_t(ay) * kWidth + size_t(ax)], w, h, kWidth, s, s, index);
            dirtyMin_ = std::min(dirtyMin_, ay);
            dirtyMax_ = std::max(dirtyMax_, ay + h);
            // The bitmap box has y down and the glyph has y up, so the box's bottom y1 becomes the
            // lower edge -y1.
            g.offset = {float(x0), float(-y1)};
            g.size = {float(w), float(h)};
            // Atlas row r is at v = r / size; bitmap rows run top to bottom.
            g.uvMin = {float(ax) / kWidth, float(ay + h) / float(height_)};
            g.uvMax = {float(ax + w) / kWidth, float(ay) / float(height_)};
        }
    }
    // The reference holds until the next reset clears the map, so use it before asking for another
    // glyph.
    return glyphs_[key] = g;
}

TextLayout FontAtlas::layout(const std::string& utf8, int px, TextAlignment alignment) {
    TextLayout out;
    if (!ready() || utf8.empty()) return out;
    px = std::clamp(px, 4, 256);
    const Font& primary = *fonts_.front();
    float s = primary.scale(px);
    float ascent = primary.ascent * s, lineHeight = (primary.ascent - primary.descent + primary.lineGap) * s;
    std::vector<uint32_t> cps = decodeUtf8(utf8);
    // Split into lines and measure them.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Running one step past the last character closes the final line. "a\n" gives the ranges (0,
    // 1) and (2, 2), the second an empty line that still adds height.
    for (size_t i = 0; i <= cps.size(); ++i)
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({start, i});
            start = i + 1;
        }
    std::vector<float> widths;
    float maxWidth = 0.f;
    for (auto [a, b] : lines) {
        float w = 0.f;
        for (size_t i = a; i < b; ++i) w += glyph(cps[i], px).advance;
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    // Taken after measuring, which has already rasterised the glyphs: growth or a reset up to here
    // is harmless because no quad exists yet.
    uint32_t gen = generation_;
    for (size_t l = 0; l < lines.size(); ++l) {
        float penX = alignment == TextAlignment::Left     ? 0.f
                     : alignment == TextAlignment::Center ? (maxWidth - widths[l]) * 0.5f
                                                          : maxWidth - widths[l];
        // The origin is the block's top and y points up, so with an ascent of 15 and a line height
        // of 19 the baselines are -15 and -34.
        float baseline = -ascent - float(l) * lineHeight;
        for (size_t i = lines[l].first; i < lines[l].second; ++i) {
            const Glyph& g = glyph(cps[i], px);
            if (g.size.x > 0) {
                // Rounding puts the bitmap on a whole pixel horizontally, while penX keeps its
                // fraction so that the error does not add up along the line.
                glm::vec2 mn(std::round(penX) + g.offset.x, baseline + g.offset.y);
                out.quads.push_back({mn, mn + g.size, g.uvMin, g.uvMax});
            }
            penX += g.advance;
        }
    }
    // The atlas was emptied midway: lay out once more against the new atlas.
    if (gen != generation_ && !retrying_) {
        // The flag limits this to one retry; text whose glyphs do not fit the atlas together would
        // otherwise recurse without end.
        retrying_ = true;
        out = layout(utf8, px, alignment);
        retrying_ = false;
        return out;
    }
    out.size = {maxWidth, lineHeight * float(lines.size())};
    return out;
}

} // namespace eng

namespace eng {

// A width of zero or less means no limit. At height 40, text 300 wide in a width of 200 is laid
// out again at floor(26.67) = 26. The height is not reduced below 6, so very long text can still
// be wider than asked.
TextLayout FontAtlas::layoutWithin(const std::string& utf8, int pixelHeight, TextAlignment alignment, float width) {
    TextLayout laid = layout(utf8, pixelHeight, alignment);
    if (width <= 0.f || laid.size.x <= width) return laid;
    const int fitted = std::max(6, int(std::floor(float(pixelHeight) * width / laid.size.x)));
    return fitted < pixelHeight ? layout(utf8, fitted, alignment) : laid;
}

} // namespace eng
