/*
 * Feeds raw pointer, key, axis and SDL events into an Input and checks the state that game code
 * reads after each sample. Events gather between samples, and a sample turns them into the
 * touches, edges and ramps of one frame; a press and release within one frame are spread over two
 * so that neither is lost. SDL events first pass through a conversion that renumbers fingers,
 * flips y and maps positions into a letterbox. The last tests play scripted input through the
 * frames of a runtime.
 */
#include "support/TestRuntime.h"

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInput.h"

#include <gtest/gtest.h>

using eng::Input;
using eng::TouchPhase;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Keeps the order of the touch list, so comparing the result also checks which index each finger
// holds.
std::vector<TouchPhase> phases(const Input& in) {
    std::vector<TouchPhase> out;
    for (auto& t : in.touches()) out.push_back(t.phase);
    return out;
}
std::vector<int> ids(const Input& in) {
    std::vector<int> out;
    for (auto& t : in.touches()) out.push_back(t.fingerId);
    return out;
}

// A delta is measured from the position at the previous sample: (10,20) to (15,18) gives (5,-2),
// and lifting at (16,18) still reports (1,0). An ended touch is listed for one frame and then
// removed.
TEST(InputTouches, PhasesFollowAFingerThroughItsLife) {
    Input in;
    in.feedPointerDown(0, {10, 20});
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).position, glm::vec2(10, 20));
    in.sample(kFrame);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.feedPointerMove(0, {15, 18});
    in.sample(kFrame);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(5, -2));
    in.feedPointerUp(0, {16, 18});
    in.sample(kFrame);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(1, 0));
    in.sample(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

// A touch's index is only its place in the list and shifts down once an earlier finger has gone;
// fingerId stays the same. Code that follows a finger across frames must use the id.
TEST(InputTouches, IndicesShiftWhenAnEarlierFingerLifts) {
    Input in;
    in.feedPointerDown(0, {100, 100});
    in.feedPointerDown(1, {900, 100});
    in.sample(kFrame);
    in.feedPointerDown(2, {500, 500});
    in.sample(kFrame);
    EXPECT_EQ(ids(in), (std::vector<int>{0, 1, 2}));
    in.feedPointerUp(0, {100, 100});
    in.sample(kFrame);
    // The lifted finger still holds index 0 in the frame it ends.
    EXPECT_EQ(ids(in), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(phases(in), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Stationary, TouchPhase::Stationary}));
    in.sample(kFrame);
    EXPECT_EQ(ids(in), (std::vector<int>{1, 2}));
    EXPECT_EQ(in.touch(0).position, glm::vec2(900, 100));
}

// The release is held back for one sample, so the game sees Began and then Ended. The Ended touch
// carries the last position fed, (55,61).
TEST(InputTouches, DownAndUpBetweenTwoFramesIsStillSeen) {
    Input in;
    in.feedPointerDown(3, {50, 60});
    in.feedPointerMove(3, {52, 60});
    in.feedPointerUp(3, {55, 61});
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, glm::vec2(55, 61));
    in.sample(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, CancelledTouchesAndFocusLoss) {
    Input in;
    in.feedPointerDown(0, {1, 1});
    in.feedPointerDown(1, {2, 2});
    in.feedKey(eng::keys::Left, true);
    in.sample(kFrame);
    // The third argument marks the lift as a cancel, which ends the touch as Cancelled instead of
    // Ended.
    in.feedPointerUp(0, {1, 1}, true);
    in.sample(kFrame);
    EXPECT_EQ(phases(in), (std::vector<TouchPhase>{TouchPhase::Cancelled, TouchPhase::Stationary}));
    // releaseAll lets go of held keys and fingers alike, and the effect is read after the next
    // sample. By then finger 0 has left the list, so only finger 1 is reported as cancelled.
    in.releaseAll();
    in.sample(kFrame);
    EXPECT_EQ(phases(in), (std::vector<TouchPhase>{TouchPhase::Cancelled}));
    EXPECT_TRUE(in.keyUp(eng::keys::Left));
    EXPECT_FALSE(in.key(eng::keys::Left));
}

// Mouse button 0 follows the finger that went down first. A second finger neither presses the
// button nor moves the pointer, and it does not take over when the first one lifts.
TEST(InputPointer, FirstFingerDrivesThePrimaryPointerUntilItLifts) {
    Input in;
    in.setProfile(eng::InputProfile::Touch);
    in.feedPointerDown(0, {10, 10});
    in.sample(kFrame);
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));
    in.feedPointerDown(1, {500, 500});
    in.feedPointerMove(0, {20, 10});
    in.sample(kFrame);
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), glm::vec2(20, 10));
    in.feedPointerUp(0, {20, 10});
    in.sample(kFrame);
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));
    // The finger still down does not become a new press.
    in.sample(kFrame);
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.mouseButton(0));
}

// Pointer id -1 is the mouse. It is listed as a touch with finger id 0, so code written for
// touches also works with a mouse.
TEST(InputPointer, MouseIsTheFirstFingerInBothProfiles) {
    Input touch, desk;
    touch.setProfile(eng::InputProfile::Touch);
    for (Input* in : {&touch, &desk}) {
        in->feedPointerDown(-1, {300, 200});
        in->sample(kFrame);
        EXPECT_TRUE(in->mouseButtonDown(0));
        EXPECT_EQ(in->mousePosition(), glm::vec2(300, 200));
        ASSERT_EQ(in->touchCount(), 1);
        EXPECT_EQ(in->touch(0).fingerId, 0);
        EXPECT_EQ(in->touch(0).phase, TouchPhase::Began);
    }
    for (Input* in : {&touch, &desk}) {
        in->feedPointerMove(-1, {320, 200});
        in->feedPointerUp(-1, {320, 210});
        in->sample(kFrame);
        EXPECT_TRUE(in->mouseButtonUp(0));
        EXPECT_EQ(in->mousePosition(), glm::vec2(320, 210));
        EXPECT_EQ(in->touch(0).phase, TouchPhase::Ended);
        in->sample(kFrame);
        EXPECT_FALSE(in->mouseButtonDown(0)) << "the finger's end is no new press";
    }
    // Once a touch screen reports a finger, the mouse is no finger any more.
    desk.feedPointerDown(3, {10, 10});
    // Finger 3 is never lifted, so the mouse press that follows must leave the list at that one
    // touch.
    desk.sample(kFrame);
    desk.feedPointerDown(-1, {50, 50});
    desk.sample(kFrame);
    ASSERT_EQ(desk.touchCount(), 1);
    EXPECT_EQ(desk.touch(0).fingerId, 3);
}

// Within the first frame the button reads as down and held but not up; the release shows one frame
// later.
TEST(InputPointer, ClickWithinOneFramePressesThenReleases) {
    Input in;
    in.feedPointerDown(-1, {5, 5});
    in.feedPointerUp(-1, {5, 5});
    in.sample(kFrame);
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));
    EXPECT_FALSE(in.mouseButtonUp(0));
    in.sample(kFrame);
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));
}

// keyDown and keyUp hold for one sample each, while key stays true in between. A tap within one
// frame is split in the same way as a click.
TEST(InputKeys, EdgesAndATapWithinOneFrame) {
    Input in;
    in.feedKey(eng::keys::Space, true);
    in.sample(kFrame);
    EXPECT_TRUE(in.keyDown(eng::keys::Space));
    EXPECT_TRUE(in.key(eng::keys::Space));
    in.sample(kFrame);
    EXPECT_FALSE(in.keyDown(eng::keys::Space));
    EXPECT_TRUE(in.key(eng::keys::Space));
    in.feedKey(eng::keys::Space, false);
    in.sample(kFrame);
    EXPECT_TRUE(in.keyUp(eng::keys::Space));
    EXPECT_FALSE(in.key(eng::keys::Space));

    in.feedKey(eng::keys::Escape, true);
    in.feedKey(eng::keys::Escape, false);
    in.sample(kFrame);
    EXPECT_TRUE(in.backKeyDown());
    in.sample(kFrame);
    EXPECT_TRUE(in.keyUp(eng::keys::Escape));
}

// A claim hides a press up to and including its release, then ends: a
// finger id given out again and the next key press are seen as usual.
TEST(InputClaims, AClaimedPressIsHiddenUntilItHasBeenLetGo) {
    Input in;
    in.setProfile(eng::InputProfile::Touch);
    in.feedPointerDown(0, {10, 10});
    in.feedPointerDown(1, {50, 50});
    in.feedKey(eng::keys::Escape, true);
    in.feedKey(eng::keys::Escape, false); // a tap within the frame
    in.sample(kFrame);
    ASSERT_TRUE(in.mouseButtonDown(0)); // finger 0 drives the primary pointer
    // Claims act at once on the frame already sampled: finger 0 and the Escape press vanish from
    // the queries without another sample.
    in.claimPointer(0);
    in.claimKey(eng::keys::Escape);
    EXPECT_EQ(ids(in), (std::vector<int>{1}));
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.keyDown(eng::keys::Escape));
    in.feedPointerUp(0, {10, 10});
    // This sample would deliver both releases, including that of the Escape tap, which is due one
    // frame late. Both stay hidden, and the claims end with them.
    in.sample(kFrame);
    EXPECT_EQ(ids(in), (std::vector<int>{1}));
    EXPECT_FALSE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.keyUp(eng::keys::Escape));
    in.feedPointerDown(0, {20, 20});
    in.feedKey(eng::keys::Escape, true);
    in.sample(kFrame);
    // Finger 0 is pressed anew while finger 1 is still held, so it is listed after it.
    EXPECT_EQ(ids(in), (std::vector<int>{1, 0}));
    EXPECT_TRUE(in.keyDown(eng::keys::Escape));
}

// A held key moves the axis by 3 per second, so 0.1 s gives 0.3, and the value stops at 1. axisRaw
// skips the ramp and reads 1 straight away.
TEST(InputAxes, KeysRampToFullAndSnapBack) {
    Input in;
    in.feedKey(eng::keys::Right, true);
    in.sample(0.1f);
    EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5);
    EXPECT_EQ(in.axisRaw("Horizontal"), 1.f);
    for (int i = 0; i < 5; ++i) in.sample(0.1f);
    EXPECT_EQ(in.axis("Horizontal"), 1.f);
    // Reversing jumps through zero at once.
    in.feedKey(eng::keys::Right, false);
    in.feedKey(eng::keys::A, true);
    in.sample(0.1f);
    // The axis stood at 1. It drops to zero before ramping the other way, so one 0.1 s sample
    // gives -0.3 and not 0.7.
    EXPECT_NEAR(in.axis("Horizontal"), -0.3f, 1e-5);
    in.feedKey(eng::keys::A, false);
    in.sample(0.05f);
    // On release the axis returns at the same rate: 0.05 s takes -0.3 to -0.15. The next 0.1 s
    // would overshoot to 0.15, so it stops at exactly zero.
    EXPECT_NEAR(in.axis("Horizontal"), -0.15f, 1e-5);
    in.sample(0.1f);
    EXPECT_EQ(in.axis("Horizontal"), 0.f);
    in.feedKey(eng::keys::W, true);
    in.sample(1.f);
    EXPECT_EQ(in.axis("Vertical"), 1.f);
}

// Stick values are used as fed, without the key ramp. Vertical is the right trigger minus the
// left, here 0.8 - 1 = -0.2, and a value beyond the range is clamped, so 7 reads as 1. The later
// readings need no further sample.
TEST(InputAxes, GamepadStickAndTriggers) {
    Input in;
    in.feedAxis("Horizontal", -0.6f);
    in.feedAxis("TriggerRight", 0.8f);
    in.sample(kFrame);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), -0.6f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.8f);
    in.feedAxis("TriggerLeft", 1.f);
    EXPECT_NEAR(in.axis("Vertical"), -0.2f, 1e-6);
    in.feedAxis("Horizontal", 7.f);
    EXPECT_EQ(in.axis("Horizontal"), 1.f);
}

// ------------------------------------------------------------ SDL events

SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 5;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlInput, FingersGetSmallIdsAndPixelPositions) {
    Input in;
    const glm::vec2 window(1280, 720);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), window);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 42, 0.f, 1.f), window);
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(ids(in), (std::vector<int>{0, 1}));
    // Fractions are scaled by the window and y is flipped: 0.5 of 1280 is 640, and 0.25 of 720
    // from the top is 180, or 540 from the bottom.
    EXPECT_EQ(in.touch(0).position, glm::vec2(640, 540));
    EXPECT_EQ(in.touch(1).position, glm::vec2(0, 0));
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERUP, 9001, 0.5f, 0.25f), window);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 77, 0.1f, 0.1f), window);
    // Two samples are needed: in the first the lifted finger is still listed as ended, and by the
    // second it has gone.
    in.sample(kFrame);
    in.sample(kFrame);
    // The freed id 0 is given to the next finger, listed after the older one.
    EXPECT_EQ(ids(in), (std::vector<int>{1, 0}));
}

// A finger the system took arrives from SDL as lifted; once marked, its lift
// is a cancel, and only that finger's, only once.
TEST(SdlInput, AMarkedFingerLiftsAsACancel) {
    Input in;
    const glm::vec2 window(1280, 720);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), window);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 4, 0.2f, 0.5f), window);
    in.sample(kFrame);
    // The mark has to be set before the lift event is fed, because it is that event which is
    // turned into a cancel.
    eng::markFingerCancelled(5, 3);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f), window);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERUP, 4, 0.2f, 0.5f), window);
    in.sample(kFrame);
    EXPECT_EQ(phases(in), (std::vector<TouchPhase>{TouchPhase::Cancelled, TouchPhase::Ended}));
    // The same finger pressed again lifts as an ordinary lift.
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), window);
    in.sample(kFrame);
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f), window);
    in.sample(kFrame);
    EXPECT_EQ(phases(in), (std::vector<TouchPhase>{TouchPhase::Ended}));
}

// SDL also sends mouse events that it makes from touches, marked with SDL_TOUCH_MOUSEID. Accepting
// them would report one finger twice. A real click has y flipped: 600 - 20 = 580.
TEST(SdlInput, MouseIsFlippedAndTouchMadeMouseEventsAreDropped) {
    Input in;
    in.setProfile(eng::InputProfile::Touch);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 20;
    SDL_Event fake = down;
    fake.button.which = SDL_TOUCH_MOUSEID;
    eng::feedSdlEvent(in, fake, {800, 600});
    in.sample(kFrame);
    EXPECT_EQ(in.touchCount(), 0);
    eng::feedSdlEvent(in, down, {800, 600});
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).position, glm::vec2(100, 580));
    EXPECT_TRUE(in.mouseButtonDown(0));

    // On a display with twice the pixels the same click lands on drawable pixels.
    Input hidpi;
    // The position is doubled before the flip: x is 2 * 100 = 200 and y is 1200 - 2 * 20 = 1160.
    eng::feedSdlEvent(hidpi, down, {800, 600}, eng::Letterbox::whole({1600, 1200}));
    hidpi.sample(kFrame);
    EXPECT_EQ(hidpi.mousePosition(), glm::vec2(200, 1160));
}

// Windows narrower than 5:3 get a centred band at full width; wider ones are used whole. For
// 720x1280 the height is 720 * 3 / 5 = 432, and the rest is halved to (1280 - 432) / 2 = 424. For
// 721x1281 the height of 432.6 rounds to 433.
TEST(Letterbox, PortraitAndNarrowWindowsShowALandscapeBand) {
    struct Case {
        glm::vec2 window, origin, size;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {1280, 720}},    {{800, 480}, {0, 0}, {800, 480}}, // the reference shape
        {{800, 600}, {0, 60}, {800, 480}},     {{720, 1280}, {0, 424}, {720, 432}},
        {{1000, 1000}, {0, 200}, {1000, 600}}, {{721, 1281}, {0, 424}, {721, 433}}, // whole pixels
    };
    for (const Case& c : cases) {
        eng::Letterbox box = eng::Letterbox::fit(c.window);
        EXPECT_EQ(box.origin, c.origin) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(box.size, c.size) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(box.bars(), c.size != c.window);
    }
}

// A phone's notch and home bar (insets left, bottom, right, top) are kept
// clear: the screen is the rest, narrowed to the landscape band where the
// rest is too narrow; insets that would leave half the window or less are
// ignored rather than shrinking the game to nothing.
TEST(Letterbox, SafeInsetsAreKeptClear) {
    struct Case {
        glm::vec2 window;
        glm::vec4 inset;
        glm::vec2 origin, size;
    };
    const Case cases[] = {
        {{2379, 1071}, {114, 55, 0, 0}, {114, 55}, {2265, 1016}}, // a notch left, a home bar below
        {{2379, 1071}, {114, 55, 114, 0}, {114, 55}, {2151, 1016}},
        {{1000, 700}, {100, 0, 100, 0}, {100, 110}, {800, 480}}, // the rest is narrower than 5:3
        {{1280, 720}, {10.4f, 0, 0, 0}, {10, 0}, {1270, 720}},   // whole pixels
        {{1280, 720}, {0, 400, 0, 0}, {0, 0}, {1280, 720}},      // nothing sensible left
        {{1280, 720}, {-5, 0, 0, 0}, {0, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        eng::Letterbox box = eng::Letterbox::fit(c.window, c.inset);
        EXPECT_EQ(box.origin, c.origin) << c.inset.x << " " << c.inset.y;
        EXPECT_EQ(box.size, c.size) << c.inset.x << " " << c.inset.y;
    }
}

// In a letterboxed window the mouse and fingers land on the game's screen:
// the band's corners are its corners, the bars lie outside it, and a
// high-density drawable scales first.
TEST(SdlInput, PointersMapIntoTheLetterboxBand) {
    const eng::Letterbox box = eng::Letterbox::fit({720, 1280}); // band 720x432 from y 424
    // The event is zeroed first, so it does not carry the id of a mouse event made from a touch
    // and is not dropped.
    auto click = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Each position is scaled to drawable pixels, flipped, and then shifted by the band's origin.
    // For y = 856 that is 1280 - 856 - 424 = 0, and for y = 100 it is 756, above the band's 432: a
    // pointer on a bar is not clamped to the screen.
    struct Case {
        glm::vec2 windowSize; // in mouse coordinates
        int x, y;             // top-left origin, as the window reports
        glm::vec2 want;
    };
    const Case cases[] = {
        {{720, 1280}, 360, 640, {360, 216}}, // the middle
        {{720, 1280}, 0, 856, {0, 0}},       // the band's bottom-left corner
        {{720, 1280}, 720, 424, {720, 432}}, // its top-right corner
        {{720, 1280}, 100, 100, {100, 756}}, // on the top bar: above the screen
        {{360, 640}, 180, 320, {360, 216}},  // twice the pixels
    };
    for (const Case& c : cases) {
        Input in;
        eng::feedSdlEvent(in, click(c.x, c.y), c.windowSize, box);
        in.sample(kFrame);
        EXPECT_EQ(in.mousePosition(), c.want) << c.x << "," << c.y;
    }
    Input in;
    eng::feedSdlEvent(in, fingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.5f), {720, 1280}, box);
    in.sample(kFrame);
    ASSERT_EQ(in.touchCount(), 1);
    // The finger takes the same path as the mouse: 0.25 * 720 = 180 across, and 1280 - 640 - 424 =
    // 216 up.
    EXPECT_EQ(in.touch(0).position, glm::vec2(180, 216));
}

// A held key makes SDL send further key-down events with repeat set, and these must not count as
// new presses. No key-up is fed for the left key, so its release at the end comes from the focus
// loss alone.
TEST(SdlInput, KeysIgnoreRepeatsAndFocusLossReleases) {
    Input in;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    eng::feedSdlEvent(in, key, {800, 600});
    in.sample(kFrame);
    EXPECT_TRUE(in.keyDown(eng::keys::Left));
    key.key.repeat = 1;
    eng::feedSdlEvent(in, key, {800, 600});
    in.sample(kFrame);
    EXPECT_FALSE(in.keyDown(eng::keys::Left));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    eng::feedSdlEvent(in, focus, {800, 600});
    in.sample(kFrame);
    EXPECT_TRUE(in.keyUp(eng::keys::Left));
}

// ------------------------------------------------------------ scripts

TEST(InputScriptPlayback, PlaysTimedTouchesKeysAndDragsIntoFrames) {
    std::string error;
    auto script = eng::InputScript::parse(R"([
        {"t": 0.1, "touch": "down", "id": 0, "x": 100, "y": 100},
        {"t": 0.1, "touch": "drag", "id": 0, "x": 200, "y": 100, "duration": 0.1},
        {"t": 0.5, "touch": "up", "id": 0, "x": 200, "y": 100},
        {"frame": 2, "key": "space", "down": true},
        {"frame": 4, "key": "escape"}
    ])",
                                          error);
    ASSERT_TRUE(script) << error;
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t.json", R"({"objects":[]})"));
    // The script is attached to the runtime's own Input, since that is the one sampled as
    // rt->frame runs.
    Input& in = rt->service<Input>();
    script->attach(in);
    std::vector<float> xs;
    std::vector<TouchPhase> seen;
    bool spaceSeen = false, backSeen = false;
    for (int frame = 0; frame < 40; ++frame) {
        // At 0.05 s a frame, the event at t 0.1 falls on frame 2 and the one at 0.5 on frame 10.
        // The touch is therefore listed on frames 2 to 10, nine in all.
        rt->frame(0.05f);
        if (frame == 2) spaceSeen = in.keyDown(eng::keys::Space);
        // A key event without "down" is a tap, while "down": true holds the key, so space must
        // still be held when escape arrives.
        if (frame == 4) backSeen = in.backKeyDown() && in.key(eng::keys::Space);
        if (in.touchCount() == 1) {
            xs.push_back(in.touch(0).position.x);
            seen.push_back(in.touch(0).phase);
        }
    }
    EXPECT_TRUE(spaceSeen);
    EXPECT_TRUE(backSeen);
    EXPECT_TRUE(script->finished());
    // Down at frame 2 (t 0.1), two drag steps of 0.05 s, held, up at t 0.5.
    ASSERT_EQ(xs.size(), 9u);
    EXPECT_EQ(xs[0], 100.f);
    // The drag covers 100 units in 0.1 s, so each 0.05 s frame moves it by 50: first to 150, then
    // to 200.
    EXPECT_EQ(xs[1], 150.f);
    EXPECT_EQ(xs[2], 200.f);
    EXPECT_EQ(seen.front(), TouchPhase::Began);
    EXPECT_EQ(seen[1], TouchPhase::Moved);
    EXPECT_EQ(seen[3], TouchPhase::Stationary);
    EXPECT_EQ(seen.back(), TouchPhase::Ended);
}

// Messages count events from 0, so the fault in the second event is reported as "event 1". Every
// bad script has to fail as a whole and leave its reason in error.
TEST(InputScriptPlayback, BadScriptsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"a": 1})", "expected an array"},
        {R"([{"t": 1}])", "event 0: needs one of"},
        {R"([{"t": 0, "key": "a"}, {"t": -1, "key": "a"}])", "event 1: 't' is out of range"},
        {R"([{"touch": "dwn", "x": 1, "y": 2}])", "unknown touch action 'dwn'"},
        {R"([{"touch": "down", "x": 1}])", "needs 'x' and 'y'"},
        {R"([{"touch": "down", "id": 500, "x": 1, "y": 1}])", "'id' is out of range"},
        {R"([{"key": "hyperspace"}])", "unknown key 'hyperspace'"},
        {R"([{"key": 3}])", "'key' must be a text"},
        {R"([{"axis": "Horizontal", "value": 2}])", "'value' is out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(eng::InputScript::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " -> " << error;
    }
}

} // namespace
