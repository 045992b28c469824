/*
 * Supplies the shared look of the pictures: named glyphs, raised buttons, titled panels, side
 * views of trucks and landscapes. glyph() only builds a Shape and leaves the painting to its
 * caller, while the other public functions paint straight onto the Canvas they are given, from
 * back to front. Sizes are derived from the arguments, so one drawing serves a small icon and a
 * full screen. Nothing is kept between calls and the variation comes from the arguments alone,
 * which makes a picture repeatable and lets several threads draw on canvases of their own.
 */
#include "Style.h"

#include <algorithm>
#include <cmath>

namespace artgen {

using namespace palette;

namespace {
constexpr float kPi = 3.14159265f;

// Takes two opposite corners where roundRect takes a corner and a size; x1 and y1 must be the
// larger ones.
Shape rect(float x0, float y0, float x1, float y1) {
    return roundRect(x0, y0, x1 - x0, y1 - y0, 0);
}

// dir mirrors the x offsets alone: with cx = 64 and s = 100 the tip is at 104 for 1 and at 24 for
// -1. Mirroring also reverses the order in which the corners run round the shape.
Shape arrow(float cx, float cy, float s, float dir) {
    // Pointing right for dir = 1, left for -1.
    auto X = [&](float u) { return cx + dir * u * s; };
    return polygon({{X(-0.38f), cy - 0.1f * s},
                    {X(0.02f), cy - 0.1f * s},
                    {X(0.02f), cy - 0.3f * s},
                    {X(0.4f), cy},
                    {X(0.02f), cy + 0.3f * s},
                    {X(0.02f), cy + 0.1f * s},
                    {X(-0.38f), cy + 0.1f * s}});
}

// Two capsules share the tip, so their round ends merge into a clean corner; dir mirrors the shape
// as it does in arrow().
Shape chevron(float cx, float cy, float s, float dir) {
    float t = 0.09f * s;
    Vec tip{cx + dir * 0.15f * s, cy}, top{cx - dir * 0.12f * s, cy - 0.28f * s},
        bottom{cx - dir * 0.12f * s, cy + 0.28f * s};
    return unite(capsule(top, tip, t), capsule(tip, bottom, t));
}
} // namespace

// Builds the outline for a name, centred near (cx, cy). Offsets are fractions of s with y growing
// downward, so a glyph scales as a whole, line widths included. Names are compared one after
// another, and one that matches nothing falls through to the disc at the end, so a misspelt name
// shows up as a dot and not as an error.
Shape glyph(const std::string& n, float cx, float cy, float s) {
    if (n == "pause")
        return unite(roundRect(cx - 0.27f * s, cy - 0.32f * s, 0.2f * s, 0.64f * s, 0.05f * s),
                     roundRect(cx + 0.07f * s, cy - 0.32f * s, 0.2f * s, 0.64f * s, 0.05f * s));
    if (n == "play")
        return grow(polygon({{cx - 0.2f * s, cy - 0.3f * s}, {cx + 0.32f * s, cy}, {cx - 0.2f * s, cy + 0.3f * s}}),
                    0.03f * s);
    if (n == "camera") {
        Shape body = unite(roundRect(cx - 0.4f * s, cy - 0.2f * s, 0.8f * s, 0.52f * s, 0.08f * s),
                           roundRect(cx - 0.16f * s, cy - 0.32f * s, 0.32f * s, 0.16f * s, 0.04f * s));
        // The hole must be cut before the lens is added back, or it would swallow the lens as
        // well; a gap of 0.08 * s is left between them.
        return unite(subtract(body, circle(cx, cy + 0.06f * s, 0.18f * s)), circle(cx, cy + 0.06f * s, 0.1f * s));
    }
    if (n == "light") {
        // The rectangle keeps the left part of the circle up to its middle, which gives the round
        // back of the lamp.
        Shape lamp =
            intersect(circle(cx - 0.02f * s, cy, 0.3f * s), rect(cx - 0.4f * s, cy - s, cx - 0.02f * s, cy + s));
        lamp = unite(lamp, rect(cx - 0.06f * s, cy - 0.3f * s, cx + 0.02f * s, cy + 0.3f * s));
        // Three beams for k = -1, 0 and 1. Their outer ends are spaced 0.24 apart against 0.2 at
        // the lamp, so they fan out slightly.
        for (int k = -1; k <= 1; ++k)
            lamp = unite(lamp, capsule({cx + 0.14f * s, cy + 0.2f * s * float(k)},
                                       {cx + 0.4f * s, cy + 0.24f * s * float(k)}, 0.045f * s));
        return lamp;
    }
    if (n == "horn") {
        // A squeeze horn: bulb, tube and a flaring bell, so it is not taken for a volume button.
        Shape bulb = circle(cx - 0.24f * s, cy, 0.19f * s);
        Shape tube = rect(cx - 0.1f * s, cy - 0.075f * s, cx + 0.08f * s, cy + 0.075f * s);
        Shape bell = grow(polygon({{cx + 0.04f * s, cy - 0.07f * s},
                                   {cx + 0.36f * s, cy - 0.28f * s},
                                   {cx + 0.36f * s, cy + 0.28f * s},
                                   {cx + 0.04f * s, cy + 0.07f * s}}),
                          0.03f * s);
        // The three parts overlap a little, so the outline drawn round the union shows no seams.
        return unite(unite(bulb, tube), bell);
    }
    if (n == "sound" || n == "mute") {
        // A loudspeaker with sound waves, or struck through when silenced.
        Shape box = rect(cx - 0.34f * s, cy - 0.12f * s, cx - 0.16f * s, cy + 0.12f * s);
        Shape cone = polygon({{cx - 0.2f * s, cy - 0.12f * s},
                              {cx + 0.04f * s, cy - 0.3f * s},
                              {cx + 0.04f * s, cy + 0.3f * s},
                              {cx - 0.2f * s, cy + 0.12f * s}});
        Shape speaker = unite(box, cone);
        // Returns before the waves are added: a silenced speaker has the stroke in the place where
        // they would be.
        if (n == "mute")
            return unite(speaker,
                         capsule({cx + 0.12f * s, cy - 0.18f * s}, {cx + 0.38f * s, cy + 0.18f * s}, 0.05f * s));
        // Whole rings are cut down to the part right of this edge, which turns them into arcs and
        // keeps them off the cone.
        Shape right = rect(cx + 0.06f * s, cy - s, cx + s, cy + s);
        for (float r : {0.2f, 0.33f})
            speaker = unite(speaker, intersect(ring(cx - 0.02f * s, cy, r * s, 0.05f * s), right));
        return speaker;
    }
    if (n == "vibrate" || n == "still") {
        // A phone with shake marks either side, or struck through when the jolts are off.
        Shape body = subtract(roundRect(cx - 0.15f * s, cy - 0.3f * s, 0.3f * s, 0.6f * s, 0.07f * s),
                              rect(cx - 0.09f * s, cy - 0.2f * s, cx + 0.09f * s, cy + 0.2f * s));
        // The struck-through phone returns here, so it gets no shake marks.
        if (n == "still")
            return unite(body, capsule({cx - 0.34f * s, cy - 0.3f * s}, {cx + 0.34f * s, cy + 0.3f * s}, 0.05f * s));
        // Two marks on each side, at 0.24 and 0.34 from the centre, well clear of the body's half
        // width of 0.15.
        for (float side : {-1.f, 1.f})
            for (float r : {0.24f, 0.34f})
                body = unite(body, capsule({cx + side * r * s, cy - 0.12f * s}, {cx + side * r * s, cy + 0.12f * s},
                                           0.035f * s));
        return body;
    }
    if (n == "back") return arrow(cx, cy, s, -1);
    if (n == "next") return arrow(cx, cy, s, 1);
    if (n == "left") return chevron(cx, cy, s, -1);
    if (n == "right") return chevron(cx, cy, s, 1);
    if (n == "restart") {
        // An open ring, its gap at the top right, with the arrow head at the top.
        const float r = 0.26f * s, a0 = -80.f * kPi / 180.f, a1 = -10.f * kPi / 180.f;
        // A wedge from the centre between -80 and -10 degrees. Its corners are 2 * s away so that
        // its far edge lies beyond the ring, whose outer radius is 0.31 * s; a short wedge would
        // leave part of the ring standing in the gap.
        Shape gap = polygon({{cx, cy},
                             {cx + 2 * s * std::cos(a0), cy + 2 * s * std::sin(a0)},
                             {cx + 2 * s * std::cos(a1), cy + 2 * s * std::sin(a1)}});
        Shape arc = subtract(ring(cx, cy, r, 0.1f * s), gap);
        // The middle of the ring at the gap's upper end, about (0.05, -0.26) times s from the
        // centre. The arrow head is built around this point, so it stays attached if the radius or
        // the angle changes.
        Vec p{cx + r * std::cos(a0), cy + r * std::sin(a0)};
        return unite(
            arc,
            polygon({{p.x - 0.02f * s, p.y - 0.16f * s}, {p.x + 0.2f * s, p.y}, {p.x - 0.02f * s, p.y + 0.16f * s}}));
    }
    if (n == "home") {
        Shape roof = polygon({{cx - 0.4f * s, cy - 0.02f * s}, {cx, cy - 0.38f * s}, {cx + 0.4f * s, cy - 0.02f * s}});
        Shape body = rect(cx - 0.27f * s, cy - 0.06f * s, cx + 0.27f * s, cy + 0.32f * s);
        // The door is cut down to 0.4, past the wall's end at 0.32, so no thin strip remains under
        // it.
        return subtract(unite(roof, body), rect(cx - 0.08f * s, cy + 0.08f * s, cx + 0.08f * s, cy + 0.4f * s));
    }
    if (n == "lock") {
        Shape shackle =
            intersect(ring(cx, cy - 0.1f * s, 0.2f * s, 0.09f * s), rect(cx - s, cy - s, cx + s, cy - 0.1f * s));
        // The legs carry on from the half ring: 0.155 to 0.245 is its radius of 0.2 with half the
        // width of 0.09 on either side. They run down to 0.05, into the body that starts at -0.02,
        // so lock and shackle are joined.
        shackle = unite(shackle, rect(cx - 0.245f * s, cy - 0.1f * s, cx - 0.155f * s, cy + 0.05f * s));
        shackle = unite(shackle, rect(cx + 0.155f * s, cy - 0.1f * s, cx + 0.245f * s, cy + 0.05f * s));
        Shape body = roundRect(cx - 0.33f * s, cy - 0.02f * s, 0.66f * s, 0.42f * s, 0.07f * s);
        Shape hole = unite(circle(cx, cy + 0.15f * s, 0.065f * s),
                           rect(cx - 0.03f * s, cy + 0.15f * s, cx + 0.03f * s, cy + 0.28f * s));
        // The keyhole is taken from the body alone, and the shackle is added afterwards.
        return unite(shackle, subtract(body, hole));
    }
    if (n == "check")
        return unite(capsule({cx - 0.28f * s, cy + 0.02f * s}, {cx - 0.08f * s, cy + 0.22f * s}, 0.08f * s),
                     capsule({cx - 0.08f * s, cy + 0.22f * s}, {cx + 0.3f * s, cy - 0.22f * s}, 0.08f * s));
    if (n == "close")
        return unite(capsule({cx - 0.22f * s, cy - 0.22f * s}, {cx + 0.22f * s, cy + 0.22f * s}, 0.08f * s),
                     capsule({cx + 0.22f * s, cy - 0.22f * s}, {cx - 0.22f * s, cy + 0.22f * s}, 0.08f * s));
    if (n == "heart")
        return unite(
            unite(circle(cx - 0.15f * s, cy - 0.1f * s, 0.19f * s), circle(cx + 0.15f * s, cy - 0.1f * s, 0.19f * s)),
            polygon({{cx - 0.33f * s, cy - 0.04f * s}, {cx + 0.33f * s, cy - 0.04f * s}, {cx, cy + 0.36f * s}}));
    if (n == "clock")
        return unite(ring(cx, cy, 0.32f * s, 0.1f * s),
                     unite(capsule({cx, cy}, {cx, cy - 0.2f * s}, 0.045f * s),
                           capsule({cx, cy}, {cx + 0.14f * s, cy + 0.06f * s}, 0.045f * s)));
    // The round head and the point are joined first, so the hole goes through both where they
    // overlap.
    if (n == "pin")
        return subtract(
            unite(circle(cx, cy - 0.1f * s, 0.26f * s),
                  polygon({{cx - 0.22f * s, cy + 0.02f * s}, {cx + 0.22f * s, cy + 0.02f * s}, {cx, cy + 0.42f * s}})),
            circle(cx, cy - 0.1f * s, 0.1f * s));
    if (n == "hook") {
        // The lower part of a ring makes the bend. The cut is at 0.05, a little above the ring's
        // centre at 0.1, so the bend overlaps the straight pieces that start at that centre.
        Shape j = intersect(ring(cx, cy + 0.1f * s, 0.2f * s, 0.1f * s), rect(cx - s, cy + 0.05f * s, cx + s, cy + s));
        j = unite(j, capsule({cx + 0.2f * s, cy + 0.1f * s}, {cx + 0.2f * s, cy - 0.3f * s}, 0.05f * s));
        j = unite(j, capsule({cx - 0.2f * s, cy + 0.1f * s}, {cx - 0.2f * s, cy}, 0.05f * s));
        return unite(j, ring(cx + 0.2f * s, cy - 0.36f * s, 0.07f * s, 0.05f * s));
    }
    if (n == "up")
        return polygon({{cx - 0.1f * s, cy + 0.38f * s},
                        {cx + 0.1f * s, cy + 0.38f * s},
                        {cx + 0.1f * s, cy + 0.02f * s},
                        {cx + 0.3f * s, cy + 0.02f * s},
                        {cx, cy - 0.38f * s},
                        {cx - 0.3f * s, cy + 0.02f * s},
                        {cx - 0.1f * s, cy + 0.02f * s}});
    if (n == "down")
        return polygon({{cx - 0.1f * s, cy - 0.38f * s},
                        {cx + 0.1f * s, cy - 0.38f * s},
                        {cx + 0.1f * s, cy - 0.02f * s},
                        {cx + 0.3f * s, cy - 0.02f * s},
                        {cx, cy + 0.38f * s},
                        {cx - 0.3f * s, cy - 0.02f * s},
                        {cx - 0.1f * s, cy - 0.02f * s}});
    if (n == "power") {
        // The wedge opens upward from the ring's centre and clears the gap in which the upright
        // bar then stands.
        Shape arc = subtract(ring(cx, cy + 0.04f * s, 0.28f * s, 0.1f * s),
                             polygon({{cx, cy + 0.04f * s}, {cx - 0.3f * s, cy - s}, {cx + 0.3f * s, cy - s}}));
        return unite(arc, capsule({cx, cy - 0.36f * s}, {cx, cy - 0.02f * s}, 0.055f * s));
    }
    if (n == "star") {
        std::vector<Vec> pts;
        for (int k = 0; k < 10; ++k) {
            // Ten corners 36 degrees apart, starting at the top, with even ones at 0.42 and odd
            // ones at 0.19. The lowest points reach only 0.34 below the star's own centre, so that
            // centre is moved down by 0.04: the star then spans -0.38 to 0.38 and looks centred.
            float a = -kPi / 2 + float(k) * kPi / 5, r = (k % 2 ? 0.19f : 0.42f) * s;
            pts.push_back({cx + r * std::cos(a), cy + 0.04f * s + r * std::sin(a)});
        }
        return polygon(pts);
    }
    if (n == "mail") {
        Shape env = subtract(rect(cx - 0.36f * s, cy - 0.24f * s, cx + 0.36f * s, cy + 0.24f * s),
                             rect(cx - 0.29f * s, cy - 0.17f * s, cx + 0.29f * s, cy + 0.17f * s));
        Shape flap = polygon({{cx - 0.33f * s, cy - 0.2f * s},
                              {cx, cy + 0.06f * s},
                              {cx + 0.33f * s, cy - 0.2f * s},
                              {cx + 0.33f * s, cy - 0.1f * s},
                              {cx, cy + 0.15f * s},
                              {cx - 0.33f * s, cy - 0.1f * s}});
        return unite(env, flap);
    }
    if (n == "gift") {
        Shape box = unite(rect(cx - 0.3f * s, cy - 0.08f * s, cx + 0.3f * s, cy + 0.34f * s),
                          rect(cx - 0.36f * s, cy - 0.2f * s, cx + 0.36f * s, cy - 0.06f * s));
        // The ribbon is a slit through box and lid. The bow is added after the cut, or the slit
        // would slice into its loops too.
        box = subtract(box, rect(cx - 0.05f * s, cy - 0.3f * s, cx + 0.05f * s, cy + 0.4f * s));
        return unite(box, unite(ring(cx - 0.12f * s, cy - 0.28f * s, 0.08f * s, 0.05f * s),
                                ring(cx + 0.12f * s, cy - 0.28f * s, 0.08f * s, 0.05f * s)));
    }
    // Reached for a name that none of the tests above knows.
    return circle(cx, cy, 0.3f * s);
}

// Draws a round button within about r of (cx, cy). An empty g leaves the face bare so that the
// caller can put its own text there, and that text has to follow the height of the face.
void roundButton(Canvas& c, float cx, float cy, float r, Color base, const std::string& g, bool pressed) {
    float lip = r * 0.1f, outline = std::max(3.f, r * 0.07f);
    // The pressed face drops by most of the lip: for r = 58 the lip is 5.8, so the face's centre
    // is 5.8 above cy when raised and 1.16 when pressed.
    float top = pressed ? cy - lip * 0.2f : cy - lip;
    c.fill(grow(circle(cx, cy, r - lip), outline), ink);
    // The dark side stays at cy while the face is lifted, so a crescent of it shows below the
    // face.
    if (!pressed) c.fill(circle(cx, cy, r - lip), shade(base, 0.7f));
    Color face = pressed ? shade(base, 0.85f) : base;
    c.fill(circle(cx, top, r - lip), vertical(shade(face, 1.15f), face, top - r, top + r * 0.5f));
    c.fill(ring(cx, top, r - lip - r * 0.08f, r * 0.03f), Color{1, 1, 1, 0.25f});
    if (g.empty()) return;
    // Centred on the face and not on cy, so the symbol moves with the press.
    c.fillOutlined(glyph(g, cx, top, r * 1.15f), white, outline * 0.8f, ink);
}

// Draws a raised button with a word. The ink reaches past the box by the outline, at least 3 on
// each side, and the caller's canvas must leave space for it.
void labelButton(Canvas& c, const Text& text, float x, float y, float w, float h, Color base, const std::string& label,
                 bool pressed) {
    float lip = h * 0.1f, outline = std::max(3.f, h * 0.05f), r = h * 0.3f;
    // For h = 104 the lip is 10.4 and the face 93.6 high. Raised, it leaves 10.4 of the dark side
    // showing below; pressed, it starts 8.32 lower and ends at 101.9, still inside the box.
    float faceY = pressed ? y + lip * 0.8f : y;
    c.fill(grow(roundRect(x, y, w, h, r), outline), ink);
    if (!pressed) c.fill(roundRect(x, y + lip, w, h - lip, r), shade(base, 0.7f));
    Color face = pressed ? shade(base, 0.85f) : base;
    c.fill(roundRect(x, faceY, w, h - lip, r), vertical(shade(face, 1.18f), face, faceY, faceY + h * 0.7f));
    c.fill(roundRect(x + r * 0.6f, faceY + h * 0.08f, w - r * 1.2f, h * 0.12f, h * 0.06f), Color{1, 1, 1, 0.25f});
    // Wanted at 42% of the button's height, with a width limit that keeps a quarter of the height
    // free at either end; a 300 x 104 button gives the word 248.
    float px = text.fit(label, h * 0.42f, w - h * 0.5f);
    text.draw(c, label, x + w / 2, faceY + (h - lip) / 2, px, white, std::max(2.5f, px * 0.09f), ink);
}

// The title band stands partly above y and the ink lies 6 outside the box, so the caller must
// leave space on the canvas around the panel.
void panel(Canvas& c, const Text& text, float x, float y, float w, float h, const std::string& title, Color band) {
    float r = std::min(w, h) * 0.08f;
    c.fill(grow(roundRect(x, y, w, h, r), 6), ink);
    c.fill(roundRect(x, y, w, h, r), vertical(hex(0x32466A), navy, y, y + h));
    c.fill(subtract(roundRect(x + 8, y + 8, w - 16, h - 16, r * 0.8f),
                    roundRect(x + 12, y + 12, w - 24, h - 24, r * 0.7f)),
           Color{1, 1, 1, 0.18f});
    if (title.empty()) return;
    // The band follows the panel's height within limits: a height of 200 gives 72 instead of 48,
    // 340 gives 81.6, and 520 gives 96 instead of 124.8.
    float bh = std::clamp(h * 0.24f, 72.f, 96.f);
    Shape bandShape = roundRect(x + w * 0.12f, y - bh * 0.45f, w * 0.76f, bh, bh * 0.35f);
    c.fillOutlined(bandShape, vertical(shade(band, 1.15f), band, y - bh * 0.45f, y + bh * 0.55f), 5, ink);
    float px = text.fit(title, bh * 0.5f, w * 0.7f);
    // The band runs from 0.45 of its height above y to 0.55 below, so its middle is 0.05 * bh
    // under y.
    text.draw(c, title, x + w / 2, y + bh * 0.05f, px, white, std::max(3.f, px * 0.1f), ink);
}

// Draws a truck facing right. x is the left end, ground the line the wheels stand on, and k the
// number of pixels per unit; the truck is about 340 units long, a figure callers use to fit it. An
// unlisted style, a negative one included, gives the tipper.
void truckSide(Canvas& c, float x, float ground, float k, int style, Color body, Color cargo) {
    // Outlines shrink with the truck but never below 2, or small trucks would lose theirs.
    const float o = std::max(2.f, 4.f * k);
    // Takes a box in truck units, with y0 measured upward from the ground to its lower edge. With
    // k = 0.34 and ground = 188, R(10, 30, 200, 120, 8) has its bottom at 177.8 and its top at
    // 137.
    auto R = [&](float x0, float y0, float w, float h, float r) {
        return roundRect(x + x0 * k, ground - y0 * k - h * k, w * k, h * k, r * k);
    };
    Color glass = hex(0x9FD3F0), dark = shade(body, 0.75f);
    // Chassis rail first, everything else sits on it.
    c.fillOutlined(R(10, 22, 330, 14, 4), hex(0x2A2F38), o, ink);
    switch (style) {
    case 0: // cab-over box truck
        c.fillOutlined(R(10, 30, 200, 120, 8), cargo, o, ink);
        c.fill(R(20, 40, 180, 6, 3), shade(cargo, 0.85f));
        c.fill(R(20, 130, 180, 6, 3), shade(cargo, 1.1f));
        c.fillOutlined(R(222, 30, 110, 118, 18), body, o, ink);
        c.fillOutlined(R(270, 90, 56, 46, 10), glass, o * 0.7f, ink);
        c.fill(R(222, 60, 110, 8, 3), dark);
        break;
    case 1: // long nose box truck
        c.fillOutlined(R(10, 30, 180, 110, 8), cargo, o, ink);
        c.fill(R(20, 80, 160, 8, 3), shade(cargo, 0.85f));
        c.fillOutlined(R(200, 30, 80, 118, 16), body, o, ink);
        c.fillOutlined(R(270, 30, 72, 68, 14), body, o, ink);
        c.fillOutlined(R(226, 88, 46, 46, 8), glass, o * 0.7f, ink);
        c.fill(R(320, 40, 18, 40, 4), shade(body, 0.6f));
        c.fillOutlined(R(238, 148, 10, 22, 3), hex(0x8C96A6), o * 0.6f, ink);
        break;
    case 2: // tanker
        // A corner radius of 50 is half the height of 100, which rounds the ends of the tank
        // completely.
        c.fillOutlined(R(10, 34, 210, 100, 50), cargo, o, ink);
        c.fill(R(30, 110, 170, 8, 4), shade(cargo, 1.2f));
        c.fill(R(60, 34, 10, 100, 0), shade(cargo, 0.85f));
        c.fill(R(150, 34, 10, 100, 0), shade(cargo, 0.85f));
        c.fillOutlined(R(232, 30, 100, 112, 24), body, o, ink);
        c.fillOutlined(R(272, 84, 52, 46, 12), glass, o * 0.7f, ink);
        break;
    default: { // tipper
        // The slanted walls cannot be made with R, so the corners are given directly, each turned
        // from truck units by hand: 205 wide at the top and 170 at the floor.
        Shape bin = polygon({{x + 10 * k, ground - 140 * k},
                             {x + 215 * k, ground - 140 * k},
                             {x + 200 * k, ground - 36 * k},
                             {x + 30 * k, ground - 36 * k}});
        c.fillOutlined(bin, cargo, o, ink);
        c.fill(R(20, 110, 190, 8, 3), shade(cargo, 1.15f));
        c.fillOutlined(R(228, 30, 104, 124, 12), body, o, ink);
        c.fillOutlined(R(262, 92, 62, 50, 8), glass, o * 0.7f, ink);
        c.fill(R(228, 58, 104, 10, 3), hex(0x2A2F38));
        break;
    }
    }
    // Painted after the switch so that it lies on top of whichever cab was drawn.
    c.fillOutlined(R(322, 36, 16, 14, 4), yellow, o * 0.6f, ink); // head lamp
    for (float wx : {60.f, 160.f, 290.f}) {
        // wx is a copy, so this moves the middle wheel of the cab-over truck without touching the
        // list.
        if (style == 0 && wx == 160.f) wx = 175.f;
        // The centre is one radius above the ground, so the tyre just touches it. Wheels come last
        // and cover the chassis and the lower edge of the body.
        c.fillOutlined(circle(x + wx * k, ground - 26 * k, 26 * k), hex(0x23272E), o, ink);
        c.fill(circle(x + wx * k, ground - 26 * k, 12 * k), hex(0xB8C0CC));
        c.fill(circle(x + wx * k, ground - 26 * k, 4 * k), hex(0x23272E));
    }
}

// Fills the whole canvas with sky, hills, ground and road. theme picks the colours and variant
// shifts the details; the same pair on the same size gives the same picture. Neither should be
// negative, as the remainders below would then be negative as well.
void landscape(Canvas& c, int theme, int variant) {
    const float w = float(c.width()), h = float(c.height()), horizon = h * 0.52f;
    struct Theme {
        uint32_t skyTop, skyLow, far, near, ground, road;
        bool night;
    } themes[] = {
        {0x4FA8F0, 0xBFE6FF, 0x7CC36E, 0x4E9E47, 0x66B352, 0x50555E, false}, // countryside
        {0xF29E4C, 0xFFE0A3, 0xD9A066, 0xC48545, 0xE3C07E, 0x6B5F55, false}, // desert
        {0x5B4B8A, 0xF7A072, 0x4A4E69, 0x3B3F58, 0x7A8B6F, 0x44474F, false}, // city at dusk
        {0x10183A, 0x3A4F8C, 0xDCE6F2, 0xB9C8DB, 0xE8EEF5, 0x4C5362, true},  // snow at night
    };
    // Themes repeat after four; the remainder keeps the index inside the table.
    const Theme& t = themes[theme % 4];
    c.paintAll(vertical(hex(t.skyTop), hex(t.skyLow), 0, horizon));
    float phase = float(variant) * 1.7f;
    if (t.night)
        for (int k = 0; k < 40; ++k) {
            // The steps of 97 and 53 scatter the stars without a random generator: variant 7 puts
            // star 1 at 97 + 217 = 314 across. They stay in the upper 80% of the sky.
            float sx = std::fmod(float(k * 97 + variant * 31), w),
                  sy = std::fmod(float(k * 53 + variant * 17), horizon * 0.8f);
            c.fill(circle(sx, sy, 1.2f + float(k % 3) * 0.5f), Color{1, 1, 1, 0.8f});
        }
    // The sun or moon stands between 55% and 85% of the width; variant 3 gives 0.55 + 0.3 * 0.11,
    // about 58%.
    float sunX = w * (0.55f + 0.3f * std::fmod(float(variant) * 0.37f, 1.f));
    c.fill(circle(sunX, horizon * 0.35f, h * 0.09f), t.night ? hex(0xF4F1DE) : hex(0xFFF3B0));
    if (theme % 4 == 2)
        for (int k = 0; k < 14; ++k) {
            // Fourteen towers fill the width, each 12% to 30% of the picture's height, with the
            // fraction of a product in place of a random number.
            float bw = w / 14.f, bh = h * (0.12f + 0.18f * std::fmod(float(k * 37 + variant * 11) * 0.13f, 1.f));
            // The 3 off the width leave a gap between towers, and the extra 4 of height reach
            // below the horizon, where the hills painted next hide the lower edge.
            c.fill(roundRect(float(k) * bw, horizon - bh, bw - 3, bh + 4, 2), hex(0x2F3248));
            for (int wy = 0; wy < 4; ++wy)
                c.fill(roundRect(float(k) * bw + bw * 0.3f, horizon - bh + 6 + float(wy) * bh * 0.22f, bw * 0.35f,
                                 bh * 0.08f, 1),
                       Color{1.f, 0.85f, 0.45f, 0.7f});
        }
    // Draws one ridge as a polygon that starts and ends at the bottom corners, so all below the
    // curve is filled. freq is the number of waves across the width, and the crest stays between
    // 0.2 and 1 times amp above base.
    auto hills = [&](float base, float amp, float freq, float ph, Color col) {
        std::vector<Vec> pts{{0, h}};
        for (int i = 0; i <= 32; ++i) {
            float x = w * float(i) / 32.f;
            pts.push_back({x, base - amp * (0.6f + 0.4f * std::sin(x / w * freq * 6.283f + ph))});
        }
        pts.push_back({w, h});
        c.fill(polygon(pts), col);
    };
    // Far hills, near hills and ground go in this order, each lower down and covering the foot of
    // the one before.
    hills(horizon, h * 0.12f, 1.5f, phase, hex(t.far));
    hills(horizon + h * 0.1f, h * 0.08f, 2.3f, phase * 1.3f + 1.f, hex(t.near));
    c.fill(roundRect(0, horizon + h * 0.14f, w, h, 0), hex(t.ground));
    // The road winds a little toward the horizon.
    float bend = (float(variant % 5) - 2.f) * w * 0.06f;
    Vec farL{w * 0.5f + bend - w * 0.03f, horizon + h * 0.14f}, farR{w * 0.5f + bend + w * 0.03f, horizon + h * 0.14f};
    c.fill(polygon({{w * 0.18f, h}, farL, farR, {w * 0.82f, h}}), hex(t.road));
    // a and b run from 0 at the lower edge to 1 at the road's far end. Each dash takes half of its
    // fifth, so k = 2 covers 0.4 to 0.5 and the rest is gap.
    for (int k = 0; k < 5; ++k) {
        float a = float(k) / 5.f, b = a + 0.1f;
        float y0 = h - (h - farL.y) * a, y1 = h - (h - farL.y) * b;
        // The road's middle shifts evenly by bend from bottom to far end, so scaling bend by the
        // same fraction keeps the dashes centred.
        float x0 = w * 0.5f + bend * a, x1 = w * 0.5f + bend * b;
        // The half width narrows with distance, and the added 1 keeps far dashes from vanishing on
        // small pictures.
        float hw0 = w * 0.012f * (1 - a) + 1, hw1 = w * 0.012f * (1 - b) + 1;
        c.fill(polygon({{x0 - hw0, y0}, {x1 - hw1, y1}, {x1 + hw1, y1}, {x0 + hw0, y0}}), hex(0xFFE066));
    }
}

} // namespace artgen
