/*
 * Draws the game's pictures into memory and hands each to Output under a fixed resource path.
 * makeSprites starts one thread per group of pictures and waits for them; a group calls small
 * functions that build a Canvas and return it, or paints its canvases in place. Painting runs from
 * back to front, so a later fill covers an earlier one and the order of the calls is part of the
 * picture. Buttons, panels, glyphs, trucks and landscapes come from the shared style functions,
 * which keeps their look the same across groups. The threads have only the Output and the
 * read-only Text in common, so a new group must keep to paths that no other group writes.
 */
#include "Sprites.h"

#include "Style.h"

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace artgen {

using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

// --- in-level controls -------------------------------------------------

Canvas pedal(const Text& text, bool brake, bool pressed) {
    // The brake is a wide plate, 220 x 180, and the gas a tall one, 150 x 240; the rest of the
    // geometry follows from these two sizes.
    const float w = brake ? 220.f : 150.f, h = brake ? 180.f : 240.f;
    Canvas c{int(w), int(h)};
    Color accent = brake ? red : green;
    // A pressed pedal shrinks by 8 on each side and sinks by 6. For the gas the face goes from 126
    // x 214 at (12, 10) to 110 x 198 at (20, 24), while the canvas keeps its size, so the two
    // pictures can be swapped in place.
    float inset = pressed ? 8.f : 0.f, drop = pressed ? 6.f : 0.f;
    float x = 12 + inset, y = 10 + inset + drop, pw = w - 24 - 2 * inset, ph = h - 26 - 2 * inset;
    // The glow is 10 wider than the face and is painted first, so only its rim stays visible
    // around the pedal.
    if (pressed) c.fill(grow(roundRect(x, y, pw, ph, 22), 10), Color{accent.r, accent.g, accent.b, 0.35f});
    // The dark copy 8 lower gives the raised pedal its thickness; a pressed pedal goes without it
    // and so looks pushed in.
    if (!pressed) c.fillOutlined(roundRect(x, y + 8, pw, ph, 22), shade(metal, 0.6f), 5, ink);
    c.fillOutlined(roundRect(x, y, pw, ph, 22), vertical(shade(metal, 1.25f), metal, y, y + ph), 5, ink);
    float plateH = ph * (brake ? 0.28f : 0.2f);
    int ribs = brake ? 3 : 5;
    // The ribs share the height left above the label plate. For the raised gas pedal ribTop is 26
    // and ribSpan is 214 - 42.8 - 36 = 135.2, so the last rib ends near 154, clear of the plate's
    // top at 171.
    float ribTop = y + 16, ribSpan = ph - plateH - 36;
    for (int k = 0; k < ribs; ++k) {
        // Each rib sits in the middle of its equal slot; the 6 taken off is half the rib's height
        // of 12.
        float ry = ribTop + ribSpan * (float(k) + 0.5f) / float(ribs) - 6;
        c.fill(roundRect(x + 16, ry, pw - 32, 12, 6), pressed ? shade(accent, 1.2f) : hex(0x6B7484));
    }
    Shape plate = roundRect(x + 10, y + ph - plateH - 10, pw - 20, plateH, 10);
    c.fillOutlined(plate, pressed ? shade(accent, 1.15f) : accent, 3, ink);
    const char* label = brake ? "BRAKE" : "GAS";
    float px = text.fit(label, plateH * 0.62f, pw - 36);
    // The text centre repeats the plate's own offsets, 10 above the face's bottom edge plus half
    // of plateH, so both places must change together.
    text.draw(c, label, x + pw / 2, y + ph - plateH / 2 - 10, px, white, 3, ink);
    return c;
}

// The first character of letter does double duty: the word is drawn in the middle, and that
// character also picks the lit pip. A letter outside "FNR" would light none of them.
Canvas gear(const Text& text, const char* letter, Color col) {
    Canvas c(160, 160);
    c.fillOutlined(circle(80, 86, 68), shade(slate, 0.6f), 5, ink);
    c.fill(circle(80, 80, 68), vertical(shade(slate, 1.2f), slate, 12, 148));
    c.fillOutlined(circle(80, 80, 46), vertical(shade(col, 1.15f), col, 34, 126), 4, ink);
    text.draw(c, letter, 80, 80, 62, white, 5, ink);
    // Small pips show the three positions, the current one lit.
    const char* order = "FNR";
    for (int k = 0; k < 3; ++k) {
        // The middle pip is straight up, at (80, 22), and its neighbours are 0.55 radians to
        // either side, near (50, 31) and (110, 31). A radius of 58 puts them on the band between
        // the coloured disc of 46 and the edge at 68.
        float a = -kPi / 2 + (float(k) - 1.f) * 0.55f;
        bool lit = order[k] == letter[0];
        c.fillOutlined(circle(80 + 58 * std::cos(a), 80 + 58 * std::sin(a), 6), lit ? yellow : grey, 2, ink);
    }
    return c;
}

Canvas steeringWheel(const Text& text) {
    Canvas c(512, 512);
    const float cx = 256, cy = 256;
    // The same ring is filled twice, 72 wide in ink and then 60 wide in grey, which leaves an
    // outline of 6 on both the inner and the outer edge.
    c.fill(ring(cx, cy, 212, 72), ink);
    c.fill(ring(cx, cy, 212, 60), hex(0x2B2F36));
    c.fill(ring(cx, cy, 224, 8), hex(0x4A505A));
    // Finger grips on the inside of the rim.
    for (int k = 0; k < 24; ++k) {
        float a = float(k) * 2 * kPi / 24;
        c.fill(circle(cx + 186 * std::cos(a), cy + 186 * std::sin(a), 7), hex(0x3A3F48));
    }
    Color spoke = hex(0x454B56);
    // The ends lie about 200 from the centre, under the middle of the rim's width, so no gap shows
    // where spoke meets rim. The ink of a later spoke crosses the earlier ones near the centre;
    // the hub disc must therefore be painted after this loop to cover the joint.
    for (Vec end : {Vec{cx - 200, cy + 40}, Vec{cx + 200, cy + 40}, Vec{cx, cy + 200}}) {
        c.fill(capsule({cx, cy}, end, 30), ink);
        c.fill(capsule({cx, cy}, end, 24), spoke);
    }
    c.fillOutlined(circle(cx, cy, 78), vertical(hex(0x5A616D), hex(0x3A3F48), cy - 78, cy + 78), 6, ink);
    c.fillOutlined(circle(cx, cy, 44), orange, 4, ink);
    text.draw(c, "T", cx, cy, 52, white, 4, ink);
    // The top marker shows how far the wheel is turned.
    c.fillOutlined(roundRect(cx - 20, 24, 40, 64, 10), orange, 5, ink);
    return c;
}

// Takes a Text like its neighbours but draws no words. The trough inside the frame is 504 x 40 at
// (8, 8), and timeBarFill is sized to it.
Canvas timeBarFrame(const Text&) {
    Canvas c(520, 56);
    c.fill(roundRect(2, 2, 516, 52, 26), ink);
    c.fill(roundRect(8, 8, 504, 40, 20), hex(0x151B27));
    c.fill(roundRect(12, 10, 496, 8, 4), Color{1, 1, 1, 0.08f});
    return c;
}

Canvas timeBarFill(Color col) {
    // This is the frame's trough of 504 x 40 less 4 on each side, so placed at (12, 12) of the
    // frame the fill leaves an even dark border. Changing one size means changing the other.
    Canvas c(496, 32);
    c.fill(roundRect(0, 0, 496, 32, 16), vertical(shade(col, 1.25f), shade(col, 0.85f), 0, 32));
    c.fill(roundRect(12, 4, 472, 7, 3.5f), Color{1, 1, 1, 0.35f});
    return c;
}

// g is a name known to glyph(); a name it does not know gives a plain white disc instead of
// failing.
Canvas hudIcon(const std::string& g, Color col) {
    Canvas c(96, 96);
    c.fillOutlined(circle(48, 48, 40), col, 4, ink);
    c.fillOutlined(glyph(g, 48, 48, 62), white, 3, ink);
    return c;
}

Canvas coin(const Text& text) {
    Canvas c(96, 96);
    c.fillOutlined(circle(48, 48, 40), hex(0xF2B705), 4, ink);
    c.fill(ring(48, 48, 31, 4), hex(0xC98F00));
    text.draw(c, "$", 48, 50, 48, white, 3, ink);
    return c;
}

Canvas mirror(const Text& text) {
    // The crash indicator: a cracked-glass flash over the screen centre.
    Canvas c(640, 360);
    c.fill(roundRect(0, 0, 640, 360, 40), Color{0.9f, 0.2f, 0.2f, 0.28f});
    const Vec hub{330, 170};
    for (int k = 0; k < 11; ++k) {
        // Eleven cracks at equal angles, with lengths from 150 up to 270 that look random but come
        // out the same on every run: k = 0 gives 150, k = 1 gives 150 + 120 * 0.618 = 224, and k =
        // 2 wraps round to 178.
        float a = float(k) * 2 * kPi / 11 + 0.2f, len = 150 + 120 * std::fmod(float(k) * 0.618f, 1.f);
        // The halfway point is turned by 0.08 radians from the crack's own direction, so the two
        // capsules meet at a slight kink instead of forming a straight ray.
        Vec mid{hub.x + len * 0.5f * std::cos(a + 0.08f), hub.y + len * 0.5f * std::sin(a + 0.08f)};
        Vec end{hub.x + len * std::cos(a), hub.y + len * std::sin(a)};
        c.fill(capsule(hub, mid, 3), Color{1, 1, 1, 0.85f});
        c.fill(capsule(mid, end, 2), Color{1, 1, 1, 0.7f});
    }
    c.fill(ring(hub.x, hub.y, 40, 3), Color{1, 1, 1, 0.8f});
    c.fill(ring(hub.x, hub.y, 90, 2), Color{1, 1, 1, 0.5f});
    text.draw(c, "CRASH!", 320, 300, 64, white, 6, ink);
    return c;
}

// The empty glyph name makes roundButton stop after the bare face, which leaves room for a symbol
// and a word of its own on top.
Canvas startEngine(const Text& text, bool pressed) {
    Canvas c(160, 160);
    roundButton(c, 80, 80, 72, red, "", pressed);
    // Follows the face height that roundButton works out for a radius of 72: 80 - 7.2 = 72.8 when
    // raised and 80 - 1.44 = 78.56 when pressed. If the lip changes there, these numbers must
    // change too, or symbol and word drift off the face.
    float top = pressed ? 79 : 73;
    c.fillOutlined(glyph("power", 80, top - 14, 70), white, 4, ink);
    text.draw(c, "START", 80, top + 36, 24, white, 3, ink);
    return c;
}

// The speedometer's face: 0 to 100 km/h over 240 degrees, 0 at the lower
// left, a tick every 10 and a number every 20. The needle is its own sprite,
// pointing straight up from the centre of a canvas of the same size, turned
// by the game.
constexpr float kDialSweep = 240.f, kDialTop = 100.f;

// Gives the point at distance r from the centre for a speed. The value is not clamped, so speeds
// outside 0 to 100 carry on round the circle into the gap at the bottom.
Vec onDial(float cx, float cy, float r, float kmh) {
    // 0 gives -120 degrees, 50 gives 0 and 100 gives 120. The sine goes with x and the negated
    // cosine with y, since the angle starts at straight up and y grows downward: for a centre of
    // 128 and r = 102, speed 0 lands at about (40, 179).
    float a = (-kDialSweep / 2 + kDialSweep * kmh / kDialTop) * kPi / 180.f; // from straight up, clockwise
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

Canvas speedometer(const Text& text) {
    Canvas c(256, 256);
    const float cx = 128, cy = 128;
    c.fillOutlined(circle(cx, cy, 118), Color{0.08f, 0.1f, 0.16f, 0.82f}, 6, ink);
    c.fill(ring(cx, cy, 108, 3), slate);
    // Counting in whole numbers makes the test for a numbered tick exact; the value becomes a
    // float only for the position.
    for (int v = 0; v <= 100; v += 10) {
        bool major = v % 20 == 0;
        Color col = v >= 80 ? red : white;
        // Long and short ticks share the outer end at 102 and differ at the inner one, 84 or 92,
        // so they line up along the ring.
        c.fill(capsule(onDial(cx, cy, major ? 84 : 92, float(v)), onDial(cx, cy, 102, float(v)), major ? 4.f : 2.5f),
               col);
        if (major) {
            Vec p = onDial(cx, cy, 62, float(v));
            text.draw(c, std::to_string(v), p.x, p.y, 26, white, 0, ink);
        }
    }
    // The unit goes in the open 120 degrees at the bottom, where no tick or number falls.
    text.draw(c, "km/h", cx, cy + 92, 20, hex(0xB8C2D6), 0, ink);
    return c;
}

// The pivot is the exact centre of the canvas, (128, 128), the same as the dial's. Laid over the
// dial and turned by the angle onDial uses, the needle points at the matching tick: for 30 that is
// -120 + 72 = -48 degrees.
Canvas speedNeedle() {
    Canvas c(256, 256);
    c.fillOutlined(polygon({{124, 128}, {128, 34}, {132, 128}}), orange, 2, ink);
    c.fillOutlined(circle(128, 128, 13), orange, 3, ink);
    return c;
}

// The names here are the paths pictures are stored under, so they stay as they are even where they
// read oddly: Race is the gas pedal and Break the brake. A trailing 1 means pressed for the
// pedals, but for the gears the digit picks the letter.
void gamePlay(Output& out, const Text& text) {
    out.png("2D/GamePlay/Race", pedal(text, false, false));
    out.png("2D/GamePlay/Race1", pedal(text, false, true));
    out.png("2D/GamePlay/Break", pedal(text, true, false));
    out.png("2D/GamePlay/Break1", pedal(text, true, true));
    out.png("2D/GamePlay/Gear1", gear(text, "F", green));
    out.png("2D/GamePlay/Gear2", gear(text, "N", yellow));
    out.png("2D/GamePlay/Gear3", gear(text, "R", red));
    out.png("2D/GamePlay/SteeringWheel", steeringWheel(text));
    out.png("2D/GamePlay/TimeBarFrame", timeBarFrame(text));
    out.png("2D/GamePlay/TimeBarFill", timeBarFill(green));
    out.png("2D/GamePlay/TimeBarFillLow", timeBarFill(red));
    out.png("2D/GamePlay/Heart", hudIcon("heart", red));
    out.png("2D/GamePlay/Clock", hudIcon("clock", blue));
    out.png("2D/GamePlay/Coin", coin(text));
    out.png("2D/GamePlay/Mirror", mirror(text));
    out.png("2D/GamePlay/StartEngine", startEngine(text, false));
    out.png("2D/GamePlay/StartEnginePressed", startEngine(text, true));
    out.png("2D/GamePlay/Speedometer", speedometer(text));
    out.png("2D/GamePlay/SpeedNeedle", speedNeedle());
}

// --- buttons ----------------------------------------------------------------

void buttons(Output& out, const Text& text) {
    // The name becomes part of the path and the glyph picks the drawing, so two entries may share
    // a glyph, as Play and Resume do, but not a name. Forward, Reverse, Lock, Star and StarEmpty
    // go into the same folder and count as taken.
    struct Icon {
        const char* name;
        const char* glyph;
        Color col;
    } icons[] = {{"Pause", "pause", orange},  {"Camera", "camera", blue},        {"Light", "light", yellow},
                 {"Horn", "horn", orange},    {"Play", "play", green},           {"Back", "back", blue},
                 {"Next", "next", green},     {"Restart", "restart", orange},    {"Menu", "home", blue},
                 {"Resume", "play", green},   {"Close", "close", red},           {"FreeCash", "gift", orange},
                 {"Left", "left", blue},      {"Right", "right", blue},          {"Climb", "up", green},
                 {"Descend", "down", orange}, {"Rate", "star", orange},          {"More", "gift", green},
                 {"Mail", "mail", blue},      {"Privacy", "lock", blue},         {"SoundOn", "sound", green},
                 {"SoundOff", "mute", red},   {"VibrationOn", "vibrate", green}, {"VibrationOff", "still", red}};
    for (const Icon& i : icons)
        for (bool pressed : {false, true}) {
            Canvas c(128, 128);
            roundButton(c, 64, 64, 58, i.col, i.glyph, pressed);
            out.png(std::string("2D/Icons/") + i.name + (pressed ? "Pressed" : ""), c);
        }
    // The helicopter's travel buttons carry a word, as an arrow would read as climbing.
    for (auto [name, word] : {std::pair{"Forward", "FWD"}, std::pair{"Reverse", "REV"}})
        for (bool pressed : {false, true}) {
            Canvas c(128, 128);
            roundButton(c, 64, 64, 58, yellow, "", pressed);
            // The word is painted after the face and moves down with it, from 60 to 66, as
            // roundButton has no way to draw text.
            text.draw(c, word, 64, pressed ? 66 : 60, 34, white, 4, ink);
            out.png(std::string("2D/Icons/") + name + (pressed ? "Pressed" : ""), c);
        }
    // Name and wording are separate: FreeDrive and FreeDriveChosen carry the same words and differ
    // in colour alone, and Garage reads TRUCKS.
    struct Label {
        const char* name;
        const char* text;
        Color col;
    } labels[] = {{"Play", "PLAY", green},
                  {"Back", "BACK", blue},
                  {"Next", "NEXT", green},
                  {"Restart", "RESTART", orange},
                  {"Replay", "REPLAY", blue},
                  {"Menu", "MENU", blue},
                  {"Resume", "RESUME", green},
                  {"Buy", "BUY", orange},
                  {"Select", "SELECT", green},
                  {"FreeCash", "FREE CASH", orange},
                  {"Drive", "DRIVE", green},
                  {"Ok", "OK", green},
                  {"Career", "CAREER", orange},
                  {"FreeDrive", "FREE DRIVE", blue},
                  {"FreeDriveChosen", "FREE DRIVE", yellow},
                  {"AllLevels", "ALL LEVELS", blue},
                  {"Exit", "EXIT", red},
                  {"Yes", "YES", green},
                  {"No", "NO", red},
                  {"Rate", "RATE US", orange},
                  {"WatchNow", "WATCH NOW", green},
                  {"MoreGames", "MORE GAMES", blue},
                  {"Privacy", "PRIVACY", blue},
                  {"Feedback", "FEEDBACK", blue},
                  {"Garage", "TRUCKS", blue},
                  {"Modes", "MODES", orange}};
    for (const Label& l : labels)
        for (bool pressed : {false, true}) {
            // The canvas leaves room for the ink that labelButton adds outside the given box. At a
            // height of 104 that is 5.2, so the button covers about 5 to 315 across and 3 to 117
            // down.
            Canvas c(320, 120);
            labelButton(c, text, 10, 8, 300, 104, l.col, l.text, pressed);
            out.png(std::string("2D/Buttons/") + l.name + (pressed ? "Pressed" : ""), c);
        }
    Canvas lock(96, 96);
    lock.fillOutlined(circle(48, 48, 42), Color{0.1f, 0.12f, 0.18f, 0.85f}, 3, ink);
    lock.fillOutlined(glyph("lock", 48, 50, 70), yellow, 4, ink);
    out.png("2D/Icons/Lock", lock);
    // Both stars use the same glyph, size and outline, so an earned star covers an empty one
    // exactly.
    Canvas star(96, 96), starEmpty(96, 96);
    star.fillOutlined(glyph("star", 48, 48, 96), yellow, 4, ink);
    starEmpty.fillOutlined(glyph("star", 48, 48, 96), hex(0x4A5672), 4, ink);
    out.png("2D/Icons/Star", star);
    out.png("2D/Icons/StarEmpty", starEmpty);
}

// --- level selection -------------------------------------------------------

Canvas levelImage(const Text& text, int level, bool highlighted) {
    // A picture of 320 x 200 inside a margin that holds the highlight.
    Canvas pic(320, 200);
    // Five levels share a theme: 1 to 5 give 0, 6 to 10 give 1, and 16 to 20 give 3. Level 0
    // stands for the free drive and takes the first theme.
    int theme = level == 0 ? 0 : (level - 1) / 5;
    landscape(pic, theme, level);
    // The truck's style changes with each level and repeats after four, while its colour
    // alternates: level 7 shows style 3 in red, level 8 style 0 in blue.
    truckSide(pic, 70, 188, 0.34f, level % 4, level == 0 ? orange : (level % 2 ? red : blue), light);
    // The landscape fills the whole rectangle, so its corners are cut off before it is laid over
    // the ink frame; otherwise they would cover the frame's rounded corners.
    pic.clip(roundRect(0, 0, 320, 200, 22));
    Canvas c(344, 224);
    // The glow and the yellow border lie under the ink frame and show only in the margin, the
    // outer 4 and the next 4 pixels. The plain form keeps the same canvas size, so the picture
    // does not jump when the highlight is switched.
    if (highlighted) {
        c.fill(roundRect(0, 0, 344, 224, 34), Color{1.f, 0.82f, 0.25f, 0.45f});
        c.fill(roundRect(4, 4, 336, 216, 30), yellow);
    }
    c.fill(roundRect(8, 8, 328, 208, 28), ink);
    c.draw(pic, 12, 12);
    // Subtracting the smaller rectangle leaves a frame 6 wide. It comes after the picture because
    // it lies on top of the picture's edge.
    if (highlighted) c.fill(subtract(roundRect(12, 12, 320, 200, 22), roundRect(18, 18, 308, 188, 18)), yellow);
    c.fillOutlined(circle(56, 56, 30), highlighted ? yellow : white, 4, ink);
    std::string label = level == 0 ? "∞" : std::to_string(level);
    text.draw(c, label, 56, 56, level >= 10 ? 30 : 36, ink);
    return c;
}

Canvas levelCaption(const Text& text, int level) {
    Canvas c(512, 112);
    c.fillOutlined(roundRect(16, 14, 480, 84, 30), vertical(shade(orange, 1.15f), orange, 14, 98), 5, ink);
    c.fill(roundRect(40, 22, 432, 12, 6), Color{1, 1, 1, 0.3f});
    std::string s = level == 0 ? "FREE DRIVE" : "LEVEL " + std::to_string(level);
    text.draw(c, s, 256, 56, text.fit(s, 54, 440), white, 5, ink);
    return c;
}

void levelSelection(Output& out, const Text& text) {
    // Starts at 0 because the free drive has a caption and pictures too; the number tiles further
    // down start at 1.
    for (int n = 0; n <= 20; ++n) {
        out.png("2D/LevelSelection/Levels Text/l" + std::to_string(n), levelCaption(text, n));
        // The normal picture of level n is "0" followed by n, its highlighted form n itself.
        out.png("2D/LevelSelection/Levels/0" + std::to_string(n), levelImage(text, n, false));
        // The two naming forms cannot meet, as a number is written without a leading zero: level 1
        // gives "01" and "1", level 10 gives "010" and "10", and level 0 gives "00" and "0".
        out.png("2D/LevelSelection/Levels/" + std::to_string(n), levelImage(text, n, true));
    }
    Canvas soon(240, 80);
    soon.fillOutlined(roundRect(6, 6, 228, 68, 30), grey, 4, ink);
    text.draw(soon, "SOON", 120, 40, 40, white, 4, ink);
    out.png("2D/LevelSelection/Soon", soon);
    for (int n = 1; n <= 20; ++n) {
        Canvas c(120, 120);
        labelButton(c, text, 8, 6, 104, 104, blue, std::to_string(n), false);
        out.png("2D/LevelSelection/Numbers/" + std::to_string(n), c);
        Canvas s(120, 120);
        // The selected tile is orange and also drawn pressed, on a canvas of the same size as the
        // plain one.
        labelButton(s, text, 8, 6, 104, 104, orange, std::to_string(n), true);
        out.png("2D/LevelSelection/Numbers/" + std::to_string(n) + "Selected", s);
    }
}

// --- panels and dialogs ------------------------------------------------------

void panels(Output& out, const Text& text) {
    // An empty title makes panel() leave out the title band, and an empty line skips the text
    // below. Both must be "" and not null, since line is read through its first character.
    struct P {
        const char* name;
        int w, h;
        const char* title;
        const char* line;
        Color band;
    } list[] = {
        {"Panel", 640, 420, "", "", orange},
        {"Dialog", 640, 380, "NOTICE", "", orange},
        {"PauseMenu", 560, 520, "PAUSED", "", blue},
        {"LockDialog", 640, 360, "LOCKED", "Finish the previous level to open this one", red},
        {"Objective", 720, 200, "OBJECTIVE", "", orange},
        {"LevelComplete", 720, 520, "LEVEL COMPLETE", "", green},
        // Why the level ended is the scene's own text over these two.
        {"TimeUp", 720, 520, "TIME UP", "", red},
        {"Crash", 720, 520, "CRASHED", "", red},
        // A free drive has no finish to miss: its end is no loss.
        {"DriveOver", 720, 520, "FREE DRIVE", "", blue},
        {"RateUs", 640, 380, "ENJOYING THE RIDE?", "Tell us how we are doing", orange},
        {"QuitDialog", 600, 340, "QUIT GAME?", "Do you really want to leave?", red},
        // The platform's own notices, in the game's look where the platform draws them.
        {"Privacy", 600, 340, "PRIVACY", "Your progress is kept on this device only", blue},
        {"AgeRating", 600, 340, "AGE RATING", "Suitable for players aged 8 and over", blue},
        {"NotEnoughCash", 640, 360, "NOT ENOUGH CASH", "Finish levels to earn more", red},
        // The offer line, with its amount, is the scene's own text over the panel.
        {"FreeCash", 640, 380, "FREE CASH", "", green},
        {"Results", 720, 520, "RESULTS", "", blue},
    };
    for (const P& p : list) {
        // The margins are 20 at the sides, 50 above and 30 below. The top needs the most because
        // the title band rises above the panel by up to 0.45 * 96 = 43.2, plus its outline.
        Canvas c(p.w + 40, p.h + 80);
        panel(c, text, 20, 50, float(p.w), float(p.h), p.title, p.band);
        if (*p.line)
            text.draw(c, p.line, 20 + p.w / 2.f, 50 + p.h * 0.42f, text.fit(p.line, 32, p.w - 80.f), white, 3, ink);
        out.png(std::string("2D/Panels/") + p.name, c);
    }
}

// --- hint signs --------------------------------------------------------------

Canvas sign(const Text& text, const std::string& g, Color col, const std::string& line) {
    Canvas c(600, 150);
    c.fillOutlined(roundRect(10, 14, 580, 122, 40), white, 5, ink);
    c.fillOutlined(circle(80, 75, 50), col, 4, ink);
    c.fillOutlined(glyph(g, 80, 75, 76), white, 3, ink);
    // The text starts at 150, clear of the disc that ends at 130, and its width limit of 420 stops
    // it at 570, inside the sign's right edge at 590.
    text.drawLeft(c, line, 150, 72, text.fit(line, 38, 420), ink);
    return c;
}

void hints(Output& out, const Text& text) {
    // Named for the marker it once showed; the markers of the road are green.
    out.png("2D/Hints/RedPoint", sign(text, "pin", green, "Drive to the green marker"));
    out.png("2D/Hints/GrabPoint", sign(text, "hook", orange, "Fly over the load to hook it"));
    out.png("2D/Hints/GreenSign", sign(text, "check", green, "Fly to the green sign"));
    out.png("2D/Hints/DropSign", sign(text, "down", blue, "Set the load down on the zone"));
    out.png("2D/Hints/EngineStart", sign(text, "power", red, "Start the engine first!"));
    // This one is a smaller green pill with its own layout, so it does not go through sign().
    Canvas a(380, 100);
    a.fillOutlined(roundRect(10, 10, 360, 80, 40), green, 5, ink);
    a.fillOutlined(glyph("check", 56, 50, 64), white, 3, ink);
    text.draw(a, "LOAD ATTACHED", 220, 50, text.fit("LOAD ATTACHED", 34, 260), white, 4, ink);
    out.png("2D/Hints/Attached", a);
}

// --- whole screens -----------------------------------------------------------

void screens(Output& out, const Text& text) {
    Canvas splash(1280, 720);
    landscape(splash, 0, 3);
    // The truck keeps to the right: the lower middle is left free for a progress bar.
    truckSide(splash, 900, 700, 0.95f, 0, orange, light);
    text.draw(splash, "TRUNDLO", 640, 150, 170, yellow, 12, ink);
    text.draw(splash, "TRUCK DRIVING", 640, 268, 54, white, 6, ink);
    out.png("2D/Screens/Splash", splash);
    // Over the splash's corner: a tap goes on to the menu.
    Canvas skip(400, 80);
    skip.fillOutlined(roundRect(4, 4, 392, 72, 34), Color{0.08f, 0.1f, 0.16f, 0.7f}, 4, ink);
    text.draw(skip, "TAP TO SKIP", 200, 40, 36, white, 4, ink);
    out.png("2D/Screens/TapToSkip", skip);

    Canvas menu(1280, 720);
    landscape(menu, 0, 7);
    // A dark veil over the whole landscape tones it down to a background.
    menu.fill(roundRect(0, 0, 1280, 720, 0), Color{0.08f, 0.1f, 0.16f, 0.35f});
    out.png("2D/Screens/MenuBackground", menu);

    Canvas loading(1280, 720);
    loading.paintAll(vertical(hex(0x1B2640), hex(0x0E1424), 0, 720));
    loading.fill(polygon({{240, 720}, {600, 430}, {680, 430}, {1040, 720}}), hex(0x2A3142));
    for (int k = 0; k < 4; ++k) {
        // Dashes along the middle of the road, each 75 higher and narrower than the last. The half
        // width is 10 * s: 10 to 8.7 for the first and 2.5 to 1.2 for the fourth. A fifth would
        // need a negative s1 and its sides would cross.
        float y0 = 720 - float(k) * 75, y1 = y0 - 40;
        float s0 = 1 - float(k) * 0.25f, s1 = s0 - 0.13f;
        loading.fill(polygon({{640 - 10 * s0, y0}, {640 - 10 * s1, y1}, {640 + 10 * s1, y1}, {640 + 10 * s0, y0}}),
                     yellow);
    }
    truckSide(loading, 470, 420, 1.0f, 1, red, light);
    text.draw(loading, "LOADING...", 640, 560, 72, white, 7, ink);
    // The dots are part of a still picture: three are always lit, whatever the real progress.
    for (int k = 0; k < 5; ++k)
        loading.fillOutlined(circle(560 + float(k) * 40, 640, 10), k < 3 ? orange : grey, 3, ink);
    out.png("2D/Screens/Loading", loading);

    // No background is painted here, so the lettering can be laid over another picture.
    Canvas title(820, 260);
    text.draw(title, "TRUNDLO", 410, 110, 170, yellow, 12, ink);
    text.draw(title, "TRUCK DRIVING", 410, 220, 50, white, 6, ink);
    out.png("2D/Screens/Title", title);
}

// --- truck previews ----------------------------------------------------------

void trucks(Output& out) {
    const Color bodies[] = {orange, red, blue, green};
    const Color cargo[] = {light, hex(0xF2E2C4), hex(0xC9D3DF), hex(0xF6C343)};
    // k is the truck's style as well as the index into both colour lists, so a fifth truck needs
    // an entry in each and a style of its own in truckSide. The file names count from 1.
    for (int k = 0; k < 4; ++k) {
        Canvas c(400, 240);
        c.fill(roundRect(20, 206, 360, 14, 7), Color{0, 0, 0, 0.25f});
        truckSide(c, 24, 212, 1.03f, k, bodies[k], cargo[k]);
        out.png("2D/Trucks/Truck" + std::to_string(k + 1), c);
    }
}

// --- the application icon ---------------------------------------------------

// The game's icon at one size: the orange truck on a road under a blue sky.
// A maskable icon fills its square and keeps the truck inside the central
// circle that launchers may cut it to; the plain one is a rounded tile.
Canvas appIcon(int size, bool maskable) {
    const float s = float(size);
    Canvas c(size, size);
    // The maskable square reaches the very edge with sharp corners, as the launcher does the
    // cutting; the plain tile keeps a margin of 4% and rounds its own corners.
    Shape tile = maskable ? roundRect(0, 0, s, s, 0) : roundRect(s * 0.04f, s * 0.04f, s * 0.92f, s * 0.92f, s * 0.2f);
    c.fillOutlined(tile, vertical(hex(0x4FA8F0), hex(0xBFE6FF), 0, s * 0.7f), maskable ? 0.f : s * 0.025f, ink);
    Canvas ground(size, size);
    // Grass and road run far past both sides of a canvas of their own, and one clip then gives
    // them the tile's shape.
    ground.fill(roundRect(-s, s * 0.66f, 3 * s, s, 0), hex(0x66B352));
    ground.fill(roundRect(-s, s * 0.7f, 3 * s, s * 0.09f, 0), hex(0x50555E));
    // The plain tile's clip is drawn in by 2% so that the ground does not paint over the outline.
    ground.clip(grow(tile, maskable ? 0.f : -s * 0.02f));
    c.draw(ground, 0, 0);
    // 340 is the truck's length in the units of truckSide, so k scales it to the wanted share of
    // the icon. At size 512 the maskable truck is 287 wide and starts at 113; the plain one is 379
    // wide and starts at 67.
    const float width = maskable ? 0.56f : 0.74f, k = s * width / 340.f;
    truckSide(c, (s - 340.f * k) / 2, s * 0.75f, k, 0, orange, light);
    return c;
}

// Every size a desktop or a phone's home screen asks for.
void appIcons(Output& out) {
    for (int size : {48, 64, 128, 192, 256, 512}) out.png("icons/" + std::to_string(size), appIcon(size, false));
    out.png("icons/maskable-512", appIcon(512, true));
}

// --- advertisement stand-ins ------------------------------------------------

Canvas adCard(const Text& text, int w, int h, const std::string& headline, const std::string& g) {
    Canvas c(w, h);
    float fw = float(w), fh = float(h), r = std::min(fw, fh) * 0.08f;
    c.fillOutlined(roundRect(6, 6, fw - 12, fh - 12, r), white, 5, ink);
    Canvas stripes(w, h);
    // Diagonal stripes come from the parity of the band number: x + y = 20 falls in band 0 and x +
    // y = 40 in band 1, so the shade changes every 28 pixels along either axis.
    stripes.paintAll([&](float x, float y) {
        bool band = int(std::floor((x + y) / 28.f)) % 2 == 0;
        return band ? hex(0xE6ECF5) : hex(0xF4F7FB);
    });
    // Cards taller than 200 keep a strip of 64 at the top for the tag and caption. A low banner
    // has no space for that and starts its stripes at 12; the same limit picks the layout below.
    float top = fh > 200 ? 64.f : 12.f;
    stripes.clip(roundRect(18, top, fw - 36, fh - top - 14, r * 0.6f));
    c.draw(stripes, 0, 0);
    if (fh > 200) {
        c.fill(roundRect(18, 16, 64, 34, 10), orange);
        text.draw(c, "AD", 50, 33, 24, white);
        text.draw(c, "ADVERTISEMENT", fw / 2, 34, 28, grey);
        c.fillOutlined(circle(fw / 2, fh * 0.48f, std::min(fw, fh) * 0.16f), blue, 5, ink);
        c.fillOutlined(glyph(g, fw / 2, fh * 0.48f, std::min(fw, fh) * 0.22f), white, 3, ink);
        text.draw(c, headline, fw / 2, fh * 0.8f, text.fit(headline, 40, fw - 80), ink);
    } else {
        c.fill(roundRect(18, fh / 2 - 17, 50, 34, 10), orange);
        text.draw(c, "AD", 43, fh / 2, 22, white);
        // Moved 20 to the right of the middle to clear the tag. On the 728 wide banner the text
        // may cover 90 to 678, and the tag ends at 68.
        text.draw(c, headline, fw / 2 + 20, fh / 2, text.fit(headline, fh * 0.4f, fw - 140), ink);
    }
    return c;
}

void ads(Output& out, const Text& text) {
    out.png("2D/Ads/Interstitial", adCard(text, 960, 540, "Your advertisement here", "star"));
    out.png("2D/Ads/RewardVideo", adCard(text, 960, 540, "Watch the video to earn a reward", "play"));
    out.png("2D/Ads/Patch", adCard(text, 480, 320, "Sponsored", "gift"));
    out.png("2D/Ads/Banner", adCard(text, 728, 90, "Advertisement banner", "star"));
    Canvas icon(128, 128);
    roundButton(icon, 64, 64, 58, hex(0x9B5DE5), "gift", false);
    out.png("2D/Ads/FloatIcon", icon);
    Canvas close(72, 72);
    roundButton(close, 36, 36, 32, grey, "close", false);
    out.png("2D/Ads/Close", close);
}

} // namespace

// Runs each group on a thread of its own and returns once they have all finished. A group must not
// let an exception escape, as that would end the whole program.
void makeSprites(Output& out, const Text& text) {
    // The groups share nothing but the output, so they are drawn side by side.
    std::vector<std::function<void()>> groups = {
        [&] { gamePlay(out, text); }, [&] { buttons(out, text); }, [&] { levelSelection(out, text); },
        [&] { panels(out, text); },   [&] { hints(out, text); },   [&] { screens(out, text); },
        [&] { trucks(out); },         [&] { ads(out, text); },     [&] { appIcons(out); }};
    std::vector<std::thread> threads;
    for (auto& g : groups) threads.emplace_back(g);
    // The groups refer to out and text and do not own them, so the threads must end before this
    // function returns; a std::thread destroyed while still joinable would also terminate the
    // program.
    for (auto& t : threads) t.join();
}

} // namespace artgen
