/*
 * Paints the surface textures in code and hands each finished canvas to the Output under a
 * "Textures/" name. Hashed lattice values are blended into smooth noise, three scales of noise are
 * summed, and the sum picks a colour between two shades as the base of most surfaces. Markings,
 * windows and joints are then drawn on top, placed so that the repeating pattern carries on across
 * the tile's edges. Seeds are fixed, so the hash gives the same pattern on each run.
 */
#include "Sprites.h"

#include "Style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen {

namespace {

// Value noise whose lattice repeats every `period` cells, so a texture made
// of it tiles without seams.
float latticeValue(int x, int y, int period, uint32_t seed) {
    // The second modulo brings negatives into range: -1 with period 8 becomes 7.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic wraps by definition, so the hash may overflow freely; its low 16 bits
    // become a value from 0 to 1.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.f;
}

float tileNoise(float u, float v, int period, uint32_t seed) {
    float x = u * float(period), y = v * float(period);
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // Easing flattens the slope at cell borders, which would otherwise show as creases; 0.25
    // becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = latticeValue(ix, iy, period, seed), b = latticeValue(ix + 1, iy, period, seed);
    float c = latticeValue(ix, iy + 1, period, seed), d = latticeValue(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float fractal(float u, float v, uint32_t seed) {
    // The weights sum to 1, keeping the result within 0 to 1. The periods must be whole numbers
    // for the sum to tile; on a 512-pixel canvas the cells are 64, 16 and 4 pixels wide.
    return 0.5f * tileNoise(u, v, 8, seed) + 0.3f * tileNoise(u, v, 32, seed + 1) +
           0.2f * tileNoise(u, v, 128, seed + 2);
}

Canvas noisy(int size, Color a, Color b, uint32_t seed) {
    Canvas c(size, size);
    float s = float(size);
    c.paintAll([&](float x, float y) { return mix(a, b, fractal(x / s, y / s, seed)); });
    return c;
}

} // namespace

void makeTextures(Output& out) {
    using namespace palette;
    const int S = 512;
    const float s = float(S);

    Canvas grass = noisy(S, hex(0x4E9440), hex(0x6DB552), 3);
    for (int k = 0; k < 900; ++k) {
        // The lattice serves as a random source here: rows 1, 2 and 3 give x, y and shade, and k
        // stays far below the period, so no blade repeats through wrapping.
        float x = latticeValue(k, 1, 100000, 9) * s, y = latticeValue(k, 2, 100000, 9) * s;
        Color blade = latticeValue(k, 3, 100000, 9) > 0.5f ? hex(0x3F7F34, 0.6f) : hex(0x86C766, 0.6f);
        // Nine copies, one tile apart, let a blade that crosses an edge continue on the opposite
        // side.
        for (float dx : {-s, 0.f, s})
            for (float dy : {-s, 0.f, s}) grass.fill(capsule({x + dx, y + dy}, {x + dx + 2, y + dy - 7}, 1.2f), blade);
    }
    out.png("Textures/Ground", grass);

    Canvas road = noisy(S, hex(0x41454C), hex(0x565B63), 5);
    // The lines cover x 28 to 44 and 468 to 484, mirrored about the centre. They overrun the tile
    // at both ends so that no soft end shows at the seam.
    for (float x : {28.f, s - 44.f}) road.fill(roundRect(x, -10, 16, s + 20, 0), hex(0xEDEDED));
    // Dashes repeat twice over the tile so that it tiles along the road.
    for (int k = 0; k < 2; ++k) road.fill(roundRect(s / 2 - 8, float(k) * s / 2 + 40, 16, s / 4, 4), hex(0xF2C230));
    out.png("Textures/Road", road);

    Canvas wall = noisy(S, hex(0xC2AE90), hex(0xD4C3A8), 7);
    for (int row = 0; row < 4; ++row) {
        float y = float(row) * s / 4;
        wall.fill(roundRect(0, y, s, 8, 0), hex(0xA89477));
        for (int col = 0; col < 4; ++col) {
            float x = float(col) * s / 4 + 30;
            // Later fills cover earlier ones: frame, glass, centre bar, highlight. The frame
            // leaves 24 pixels on either side of its 128-pixel cell and shows 6 pixels around the
            // glass.
            wall.fill(roundRect(x - 6, y + 28, 80, 92, 4), hex(0xF2EFE9));
            wall.fill(roundRect(x, y + 34, 68, 80, 2), vertical(hex(0x8EC3E6), hex(0x4F7FA8), y + 34, y + 114));
            wall.fill(roundRect(x + 32, y + 34, 4, 80, 0), hex(0xF2EFE9));
            wall.fill(roundRect(x + 6, y + 40, 16, 30, 2), Color{1, 1, 1, 0.25f});
        }
    }
    out.png("Textures/Building", wall);

    Canvas concrete = noisy(S, hex(0xA9ADB3), hex(0xC3C6CB), 11);
    for (int k = 0; k < 4; ++k) {
        // Joints lie only on the left and top of each slab, so a repeated tile doesn't double them
        // at the seam.
        concrete.fill(roundRect(float(k) * s / 4, 0, 3, s, 0), hex(0x8E9298));
        concrete.fill(roundRect(0, float(k) * s / 4, s, 3, 0), hex(0x8E9298));
    }
    out.png("Textures/Concrete", concrete);

    out.png("Textures/Sand", noisy(S, hex(0xD9BA7E), hex(0xEBD3A0), 13));

    Canvas checker(256, 256);
    // Eight squares per side, an even number, keep the colours alternating across the seam.
    checker.paintAll([](float x, float y) { return (int(x / 32) + int(y / 32)) % 2 ? hex(0x111111) : hex(0xF5F5F5); });
    out.png("Textures/Finish", checker);

    Canvas stripes(256, 256);
    stripes.paintAll(
        [](float x, float y) { return int(std::floor((x + y) / 64)) % 2 ? hex(0x1E2533) : hex(0xFFD23F); });
    out.png("Textures/Hazard", stripes);

    // The light a headlamp throws on the road, drawn over it: warm white,
    // brightest near the lamp (u = 0, along the road on a plane) and fading
    // to nothing at the far end and the sides, so it reads as light on any
    // ground.
    Canvas pool(256, 128);
    pool.paintAll([](float x, float y) {
        float along = x / 256.f, across = (y / 128.f - 0.5f) * 2.f;
        float width = 0.35f + 0.65f * along;
        float side = std::max(0.f, 1.f - (across / width) * (across / width));
        // Light rises over the first eighth, peaks near 0.82 there, then falls off; on the centre
        // line at x = 64 it is about 0.65.
        float fade = std::min(1.f, along * 8.f) * std::pow(1.f - along, 1.5f);
        return Color{1.f, 0.93f, 0.72f, std::clamp(side * fade, 0.f, 1.f)};
    });
    out.png("Textures/HeadlightPool", pool);
}

} // namespace artgen
