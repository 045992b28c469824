/*
 * Drives the screen UI from pointer input down to glyph pixels: presses that reach a bound
 * component operation, the order queued draws are painted in, and text layout over the font atlas.
 * The button tests share a fixture that loads a JSON scene; they feed pointer events by hand and
 * look at the effect only after the next rt->frame call. The draw order and font tests need no
 * runtime and work on their object directly. Font tests skip themselves when no font is ready.
 */
#include "support/TestRuntime.h"

#include "platform/core/Behaviour.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/UiButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The scene reaches these methods by the names registered in describe, so those must match the
// "operation" strings in kButtonScene.
struct RenderTestCounter : eng::Behaviour {
    int downs = 0, ups = 0;
    std::string lastArgument;
    void down(const std::string& a) {
        ++downs;
        lastArgument = a;
    }
    void up() { ++ups; }
    static void describe(eng::TypeBuilder<RenderTestCounter>& t) {
        t.op("down", &RenderTestCounter::down).op("up", &RenderTestCounter::up);
    }
};
ENG_REGISTER_COMPONENT(RenderTestCounter, "RenderTestCounter");

// Anchor [1,0] measures the rect from the bottom right corner: on a screen 1280 wide, x runs from
// 1280 - 200 = 1080 to 1080 + 180 = 1260.
constexpr const char* kButtonScene = R"({"objects":[
  {"name":"Hud","children":[{"name":"Controls","components":[{"type":"RenderTestCounter"}]}]},
  {"name":"button","components":[{"type":"UiButton","anchor":[1,0],"rect":[-200,20,180,100],
     "onPointerDown":{"target":"Hud/Controls","operation":"down","argument":"gas"},
     "onPointerUp":{"target":"Hud/Controls","operation":"up"}}]}]})";

class UiButtonTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    // Initialised from rt, so it must stay declared after it.
    eng::Input& input = rt->service<eng::Input>();
    RenderTestCounter* counter = nullptr;
    void SetUp() override {
        ASSERT_TRUE(rt->loadFromText("buttons.json", kButtonScene));
        counter = rt->find("Hud/Controls")->getComponent<RenderTestCounter>();
        rt->frame(1.f / 60.f);
    }
};

// On a 1280 x 720 screen the button covers x 1080..1260, y 20..120 from the bottom left.
TEST_F(UiButtonTest, PressInsideCallsDownAndItsReleaseCallsUpWherever) {
    input.feedPointerDown(-1, {1100.f, 50.f});
    rt->frame(1.f / 60.f);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->lastArgument, "gas");
    EXPECT_TRUE(rt->find("button")->getComponent<eng::UiButton>()->pressed());
    // The move and the release are both fed before one frame. The release point is far outside the
    // button, yet up is called, because the release belongs to the pointer that pressed.
    input.feedPointerMove(-1, {300.f, 600.f});
    input.feedPointerUp(-1, {300.f, 600.f});
    rt->frame(1.f / 60.f);
    EXPECT_EQ(counter->ups, 1);
    // A press outside does nothing, nor does its release over the button.
    input.feedPointerDown(-1, {1000.f, 50.f});
    rt->frame(1.f / 60.f);
    input.feedPointerUp(-1, {1100.f, 50.f});
    rt->frame(1.f / 60.f);
    // The counters are never reset, so still 1 means the second press and release added nothing.
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 1);
}

TEST_F(UiButtonTest, TouchesOnTheTouchProfile) {
    input.setProfile(eng::InputProfile::Touch);
    input.feedPointerDown(0, {500.f, 500.f});  // a finger elsewhere
    // Inside the button by 10 pixels at its right and top edges (1260 and 120).
    input.feedPointerDown(1, {1250.f, 110.f}); // a finger on the button
    rt->frame(1.f / 60.f);
    EXPECT_EQ(counter->downs, 1);
    input.feedPointerUp(0, {500.f, 500.f}); // not the finger that pressed
    rt->frame(1.f / 60.f);
    EXPECT_EQ(counter->ups, 0);
    input.feedPointerUp(1, {1250.f, 110.f});
    rt->frame(1.f / 60.f);
    EXPECT_EQ(counter->ups, 1);
}

TEST(UiButtonScene, ABindingWithoutOperationIsASceneError) {
    auto rt = testing_support::makeTestRuntime();
    EXPECT_FALSE(rt->loadFromText("b.json", R"({"objects":[{"name":"b","components":[
        {"type":"UiButton","onPointerUp":{"target":"x"}}]}]})"));
}

// Lower depth draws over higher; equal depths keep the order of the calls.
TEST(ScreenDrawOrder, SortedByDepthThenCallOrder) {
    eng::ScreenDraw sd;
    sd.drawTexture("a", {}, 0.f, {}, 2.f);
    sd.drawTexture("b", {}, 0.f, {}, -1.f);
    sd.drawTexture("c", {}, 0.f, {}, 2.f);
    sd.drawTexture("d", {}, 0.f, {}, 5.f);
    std::string order;
    for (auto& c : sd.sorted()) order += c.texture;
    // The list runs from back to front: d at 5, then a and c at 2 in call order, then b at -1 on
    // top.
    EXPECT_EQ(order, "dacb");
}

TEST(FontChain, LatinAndChineseGlyphsResolve) {
    eng::FontAtlas font;
    if (!font.ready()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    EXPECT_TRUE(font.covers('A'));
    EXPECT_TRUE(font.covers(0x79D2)) << "秒 needs the CJK font in the chain";
    eng::TextLayout one = font.layout("秒", 32, eng::TextAlignment::Left);
    ASSERT_EQ(one.quads.size(), 1u);
    eng::TextLayout two = font.layout("ab\nabc", 32, eng::TextAlignment::Right);
    // The line break makes no quad: 0 and 1 are the first line, 2 to 4 the second, so 1 and 4 are
    // the line ends compared below.
    ASSERT_EQ(two.quads.size(), 5u);
    // Right-aligned lines end together; the second line sits lower.
    EXPECT_NEAR(two.quads[1].max.x, two.quads[4].max.x, 1.5f);
    EXPECT_LT(two.quads[4].min.y, two.quads[1].min.y);
    // E7 A7 92 decodes to 0x79D2; FF can't occur in UTF-8 and becomes the replacement character
    // 0xFFFD.
    EXPECT_EQ(eng::decodeUtf8("a\xE7\xA7\x92\xFF"), (std::vector<uint32_t>{'a', 0x79D2, 0xFFFD}));
}

TEST(Text, TheGlyphAtlasGrowsWithoutMovingWhatItHolds) {
    eng::FontAtlas font;
    if (!font.ready()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    constexpr size_t kWidth = eng::FontAtlas::kWidth;
    const eng::GlyphQuad before = font.layout("A", 64, eng::TextAlignment::Left).quads.at(0);
    const int firstHeight = font.height();
    const size_t x0 = size_t(before.uvMin.x * float(kWidth)), x1 = size_t(before.uvMax.x * float(kWidth));
    // uvMax.y gives the smaller row number. Rows are found with the height of the moment: row 64
    // is v 0.25 in an atlas 256 high but 0.125 in one 512 high.
    const size_t y0 = size_t(before.uvMax.y * float(firstHeight)), y1 = size_t(before.uvMin.y * float(firstHeight));
    auto glyphPixels = [&] {
        std::vector<uint8_t> out;
        // Asks for font.pixels() anew on each call, so after growth it reads the current buffer at
        // the old rows.
        for (size_t y = y0; y < y1; ++y)
            out.insert(out.end(), font.pixels() + y * kWidth + x0, font.pixels() + y * kWidth + x1);
        return out;
    };
    const std::vector<uint8_t> held = glyphPixels();
    // Each new size needs glyphs of its own, which fills the atlas; the loop stops at the first
    // growth.
    for (int px = 96; px <= 256 && font.height() == firstHeight; px += 8)
        font.layout("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", px, eng::TextAlignment::Left);
    ASSERT_GT(font.height(), firstHeight) << "the text should have filled the first shelves";
    const eng::GlyphQuad after = font.layout("A", 64, eng::TextAlignment::Left).quads.at(0);
    // The width is constant, so u must match exactly, while v has to be turned back into a row
    // first.
    EXPECT_EQ(after.uvMin.x, before.uvMin.x);
    EXPECT_EQ(size_t(after.uvMax.y * float(font.height())), y0) << "the glyph stays on its rows";
    EXPECT_EQ(glyphPixels(), held) << "and its pixels with it";
}

} // namespace
