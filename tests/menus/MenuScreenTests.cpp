#include "support/MenuDriver.h"
#include "support/TempDir.h"

#include "menus/TruckSelectionScript.h"
#include "platform/device/Device.h"
#include "platform/input/MenuFocus.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <functional>
#include <gtest/gtest.h>

using testing_support::click;
using testing_support::runFrames;

namespace {

// Gives the world height, so a dialog's child includes the slide of its parent. The lookup is not
// checked for null, so the path must name an object of the loaded scene; inactive ones are found
// too.
float yOf(eng::Runtime& rt, const std::string& path) {
    return rt.findAny(path)->transform().position().y;
}

// Cash one short of the price shows the cash dialog; exactly the price buys,
// the label keeps its format, and the purchase outlives the run.
TEST(TruckSelectionScreen, PurchaseNeedsThePriceAndLasts) {
    // Declared outside the inner block so that the directory outlives the first runtime and its
    // save is still there for the second.
    testing_support::TempDir dir;
    const std::string save = dir.file("save.json");
    {
        auto rt = testing_support::makeTestRuntime();
        auto& s = rt->service<eng::Store>();
        s.setFile(save);
        ASSERT_TRUE(rt->loadNow("Truck Selection"));
        runFrames(*rt, 2);
        // The test never writes this key: on an empty store the first truck already counts as
        // owned, while the others have to be bought.
        EXPECT_EQ(s.get(key::Truck1), 1);
        EXPECT_FALSE(rt->findAny("leftButton")->activeSelf());
        click(*rt, "rightButton");
        EXPECT_TRUE(rt->findAny("Locked")->activeSelf());
        EXPECT_TRUE(rt->findAny("leftButton")->activeSelf());

        s.set(key::TotalEarning, 299); // one short of the second truck's price
        click(*rt, "selectButton");
        // Long enough for the slide to end; checked sooner, the height would still be between the
        // closed and the open position and miss the tolerance of 0.001.
        runFrames(*rt, 70);
        EXPECT_NEAR(yOf(*rt, "Cash Dialog"), TruckSelectionScript::kDialogOpenY, 1e-3f);
        // The two dialogs exclude each other: with 299 of 300 the purchase question must stay
        // below the screen.
        EXPECT_LT(yOf(*rt, "Unlock Dialog"), -7.f);
        click(*rt, "Cash Dialog/OK");
        runFrames(*rt, 70);
        EXPECT_NEAR(yOf(*rt, "Cash Dialog"), -8.f, 1e-3f);

        s.set(key::TotalEarning, 300);
        click(*rt, "selectButton");
        runFrames(*rt, 70);
        EXPECT_NEAR(yOf(*rt, "Unlock Dialog"), TruckSelectionScript::kDialogOpenY, 1e-3f);
        EXPECT_EQ(testing_support::meshText(*rt, "Unlock Dialog/Text"), "Buy this truck for $ 300?");
        click(*rt, "Unlock Dialog/Yes");
        // The price is taken during the click itself: 300 - 300 = 0. The label, the owned flag and
        // the lock picture must follow without waiting for the dialog to slide away.
        EXPECT_EQ(s.get(key::TotalEarning), 0);
        EXPECT_EQ(testing_support::meshText(*rt, "Cash/totalEarningTxt"), " $ 0");
        EXPECT_EQ(s.get(key::Truck2), 1);
        EXPECT_FALSE(rt->findAny("Locked")->activeSelf());
        // Lets the dialog leave before the next press. The truck is owned now, so the same button
        // no longer offers a purchase but stores truck 2 as the choice and moves on.
        runFrames(*rt, 70);
        click(*rt, "selectButton");
        EXPECT_EQ(s.get(key::Truck), 2);
        EXPECT_EQ(rt->sceneName(), "Level Selection");
        // Ends the first run before a second runtime opens the file, so the values checked below
        // can only have come from the disk.
        rt->shutdown();
    }
    auto again = testing_support::makeTestRuntime();
    auto& s = again->service<eng::Store>();
    s.setFile(save);
    EXPECT_EQ(s.get(key::Truck2), 1);
    EXPECT_EQ(s.get(key::TotalEarning), 0);
}

// An open dialog keeps its buttons above the banner advertisement, which
// covers the bottom 8 % of the screen.
TEST(TruckSelectionScreen, OpenDialogButtonsClearTheBanner) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Truck Selection"));
    const float half = rt->findAny("Main Camera")->getComponent<eng::Camera>()->orthographicSize;
    // The orthographic size is half the visible height, so the view spans 2 * half, here taken as
    // centred on y 0. With a half height of 5, the banner would reach up to -5 + 0.08 * 10 = -4.2.
    const float bannerTop = -half + 0.08f * 2.f * half;
    for (const char* button : {"Cash Dialog/OK", "Unlock Dialog/Yes", "Unlock Dialog/No"}) {
        // Keeps the part before the slash, the dialog itself: in "Cash Dialog/OK" the slash is at
        // index 11, which leaves the 11 characters of "Cash Dialog".
        std::string dialogPath(button, std::string_view(button).find('/'));
        auto* dialog = rt->findAny(dialogPath);
        glm::vec3 p = dialog->transform().position();
        // Puts the dialog straight at its open height instead of playing the slide; the button
        // moves along as its child.
        dialog->transform().setPosition({p.x, TruckSelectionScript::kDialogOpenY, p.z});
        auto* b = rt->findAny(button);
        // The lower edge is the centre less half the collider's height. The collider size is
        // local, so it needs the world scale, which includes the scale of the dialog above the
        // button.
        float bottom = b->transform().position().y -
                       0.5f * b->getComponent<eng::BoxCollider>()->size().y * b->transform().lossyScale().y;
        EXPECT_GT(bottom, bannerTop) << button;
    }
}

// The shipped prices: the second truck after a few levels, the fourth after most of the career.
TEST(TruckSelectionScreen, PricesFitTheCareer) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Truck Selection"));
    auto* trucks = rt->findAny("Trucks")->getComponent<TruckSelectionScript>();
    constexpr int kTypicalPay = 120, kCareerLevels = 10;
    // Integer division drops the remainder, so the two checks admit prices from 240 to 479: a
    // price of 300 gives 2 levels of pay, while 239 gives 1 and fails.
    EXPECT_GT(trucks->Truck2Price / kTypicalPay, 1);
    EXPECT_LE(trucks->Truck2Price / kTypicalPay, 3);
    EXPECT_LT(trucks->Truck2Price, trucks->Truck3Price);
    EXPECT_LT(trucks->Truck3Price, trucks->Truck4Price);
    // With 120 for each of 10 levels a career pays 1200, so the fourth truck must cost at least
    // 600 and less than 1200.
    EXPECT_GE(trucks->Truck4Price, kTypicalPay * kCareerLevels / 2);
    EXPECT_LT(trucks->Truck4Price, kTypicalPay * kCareerLevels);
}

// The lock-free browser: back (button or held key) to the mode selection, select on by "Level".
TEST(VehicleBrowser, BackKeyHeldAndSelectFollowTheMode) {
    struct Case {
        int level;
        const char* press; // empty: the back key held
        const char* scene;
    };
    // Level 0 skips the level selection and starts its scene directly, while level 1 goes through
    // the selection. Going back does not depend on this choice, so it is tried with level 1 alone.
    for (Case c : {Case{1, "", "Mode Selection"}, Case{1, "back", "Mode Selection"},
                   Case{1, "select", "Level Selection"}, Case{0, "select", "Level0"}}) {
        auto rt = testing_support::makeTestRuntime();
        auto& s = rt->service<eng::Store>();
        s.set(key::Level, c.level);
        ASSERT_TRUE(rt->loadNow("MenuVehicleBrowser"));
        runFrames(*rt, 2);
        click(*rt, "right");
        EXPECT_TRUE(rt->findAny("Models/B")->activeSelf());
        // Tests the first character: an empty string holds just its terminator, which is zero, and
        // so takes the key branch.
        if (*c.press) {
            click(*rt, c.press);
        } else {
            rt->service<eng::Input>().feedKey(eng::keys::Escape, true);
            rt->frame(1.f / 60.f);
        }
        EXPECT_TRUE(testing_support::wentTo(*rt, c.scene)) << c.press << " level " << c.level;
        // Converted to a string first, because comparing two char pointers would compare addresses
        // and not the text. One step to the right showed model B, so the stored truck is 2.
        if (std::string(c.press) == "select") {
            EXPECT_EQ(s.get(key::Truck), 2);
        }
    }
}

// One press, one action: a back key (or a pad's B) still held from the
// screen before goes back no further; a new press in the browser does.
TEST(VehicleBrowser, BackKeyActsOnANewPressNotTheHeldState) {
    // Shared by the pad case, which captures it by reference, and by the loop, which switches its
    // type between press and release.
    SDL_Event padB{};
    padB.type = SDL_CONTROLLERBUTTONDOWN;
    padB.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    struct Case {
        const char* name;
        std::function<void(eng::Input&)> before; // in the scene before the browser
        bool back;
    };
    // The flag is false in all three cases: whether the key is still held or already let go, a
    // press made before the browser loaded must not count there.
    const Case cases[] = {
        {"escape held", [](eng::Input& in) { in.feedKey(eng::keys::Escape, true); }, false},
        {"pad B held",
         [&](eng::Input& in) {
             eng::feedSdlEvent(in, padB, {800, 480});
         },
         false},
        {"escape let go",
         [](eng::Input& in) {
             in.feedKey(eng::keys::Escape, true);
             in.feedKey(eng::keys::Escape, false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rt = testing_support::makeTestRuntime();
        auto& in = rt->service<eng::Input>();
        ASSERT_TRUE(rt->loadFromText("before.json", R"({"objects":[]})"));
        c.before(in);
        // Spends the press in the empty scene, so by the time the browser loads it is some frames
        // old.
        runFrames(*rt, 3);
        ASSERT_TRUE(rt->loadNow("MenuVehicleBrowser"));
        rt->frame(1.f / 60.f);
        // Loading a scene must not turn a held key into a new press on the first frame.
        EXPECT_FALSE(in.keyDown(eng::keys::Escape));
        runFrames(*rt, 3);
        EXPECT_EQ(testing_support::wentTo(*rt, "Mode Selection"), c.back);
        // Let go and pressed again, now in the browser, it leads back.
        in.feedKey(eng::keys::Escape, false);
        padB.type = SDL_CONTROLLERBUTTONUP;
        eng::feedSdlEvent(in, padB, {800, 480});
        // Set back to a press for the next round of the loop; otherwise the pad case, which comes
        // second, would send a release and test nothing.
        padB.type = SDL_CONTROLLERBUTTONDOWN;
        // This frame lets the input see the key up. A release and a press fed without a frame
        // between them might not be told apart from a key held throughout.
        rt->frame(1.f / 60.f);
        in.feedKey(eng::keys::Escape, true);
        rt->frame(1.f / 60.f);
        EXPECT_TRUE(testing_support::wentTo(*rt, "Mode Selection"));
    }
}

// Without the SDK's bridge (the menu started without the splash) the back key
// slides the menu's own exit dialog in front of the menu's camera, where its
// No button closes it again.
TEST(MainMenuScreen, BackWithoutTheBridgeShowsTheExitDialogOnScreen) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Main Menu"));
    runFrames(*rt, 2);
    auto& in = rt->service<eng::Input>();
    in.feedKey(eng::keys::Escape, true);
    rt->frame(1.f / 60.f);
    in.feedKey(eng::keys::Escape, false);
    runFrames(*rt, 70);
    const glm::vec2 screen = rt->service<eng::Device>().screenSize();
    for (const char* part : {"Hud/Exit Dialog", "Hud/Exit Dialog/Yes", "Hud/Exit Dialog/No"}) {
        const glm::vec2 p = testing_support::screenPointOf(*rt, part, "Hud/Hud Camera");
        EXPECT_TRUE(p.x > 0.f && p.x < screen.x && p.y > 0.f && p.y < screen.y) << part << " at " << p.x << ", " << p.y;
    }
    testing_support::click(*rt, "Hud/Exit Dialog/No", "Hud/Hud Camera");
    runFrames(*rt, 70);
    const glm::vec2 closed = testing_support::screenPointOf(*rt, "Hud/Exit Dialog", "Hud/Hud Camera");
    EXPECT_LT(closed.y, 0.f);
}

// A dialog's buttons and texts draw over its panel, or they cannot be seen or pressed.
TEST(MenuDialogs, ContentsDrawOverThePanel) {
    struct Case {
        const char* scene;
        const char* dialog;
    };
    const Case cases[] = {{"Truck Selection", "Cash Dialog"},
                          {"Truck Selection", "Unlock Dialog"},
                          {"Truck Selection", "Free Cash Dialog"},
                          {"Main Menu", "Exit Dialog"},
                          {"Game Over", "Rate Dialog"},
                          {"Level Selection", "Lock Dialog"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " / " + c.dialog);
        auto rt = testing_support::makeTestRuntime();
        ASSERT_TRUE(rt->loadNow(c.scene));
        eng::SceneObject* dialog = rt->findAny(c.dialog);
        ASSERT_TRUE(dialog);
        const int panel = dialog->getComponent<eng::SpriteRenderer>()->sortingOrder;
        // Counts what was compared, so a dialog without children fails at the end instead of
        // passing with nothing checked.
        int contents = 0;
        // The search also returns the panel's own sprite, which has to be left out because its
        // order can never be greater than itself.
        for (auto* sprite : dialog->getComponentsInChildren<eng::SpriteRenderer>(true))
            if (&sprite->object() != dialog) {
                EXPECT_GT(sprite->sortingOrder, panel) << sprite->object().name();
                ++contents;
            }
        for (auto* text : dialog->getComponentsInChildren<eng::TextMesh>(true)) {
            EXPECT_GT(text->sortingOrder, panel) << text->object().name();
            ++contents;
        }
        EXPECT_GT(contents, 0);
    }
}

// The grid level selection: an open level starts at once, a locked one shows the dialog and keeps its number.
TEST(LevelGrid, OpenLevelsStartLockedOnesShowTheDialog) {
    auto rt = testing_support::makeTestRuntime();
    auto& s = rt->service<eng::Store>();
    // The highest open level: 2 leaves L1 and L2 without a lock and makes L3 the first locked one.
    s.set(key::UnlockedLevel, 2);
    ASSERT_TRUE(rt->loadNow("MenuLevelGrid"));
    runFrames(*rt, 2);
    EXPECT_FALSE(rt->findAny("L2/Lock")->activeSelf());
    EXPECT_TRUE(rt->findAny("L3/Lock")->activeSelf());
    click(*rt, "L3");
    runFrames(*rt, 70);
    // The number is stored although the level does not start, so a stored level alone does not
    // mean that the level is open.
    EXPECT_EQ(s.get(key::Level), 3);
    EXPECT_NEAR(yOf(*rt, "Lock Dialog"), 0.f, 1e-3f);
    click(*rt, "Lock Dialog/OK");
    runFrames(*rt, 70);
    EXPECT_NEAR(yOf(*rt, "Lock Dialog"), -6.f, 1e-3f);
    click(*rt, "L1");
    EXPECT_EQ(rt->sceneName(), "Level1");
}

// Arrows move a visible focus over the buttons and Enter presses the focused one.
TEST(MenuFocusKeys, ArrowsMoveTheFocusAndEnterPresses) {
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadNow("Mode Selection"));
    runFrames(*rt, 2);
    auto* focus = rt->findAny("Menu Focus")->getComponent<eng::MenuFocus>();
    EXPECT_EQ(focus->focused(), nullptr);
    EXPECT_EQ(focus->targets().size(), 3u);
    auto& in = rt->service<eng::Input>();
    // Holds the key for one frame and releases it for one, so that calling this twice with the
    // same key makes two presses.
    auto key = [&](eng::Key k) {
        in.feedKey(k, true);
        rt->frame(1.f / 60.f);
        in.feedKey(k, false);
        rt->frame(1.f / 60.f);
    };
    key(eng::keys::Right); // the first key shows the focus on the button nearest the middle
    ASSERT_NE(focus->focused(), nullptr);
    EXPECT_EQ(focus->focused()->name(), "carrerButton");
    key(eng::keys::Right);
    EXPECT_EQ(focus->focused()->name(), "freemodeButton");
    key(eng::keys::Up);
    EXPECT_EQ(focus->focused()->name(), "backButton");
    // Down leads to carrerButton although the focus came up from freemodeButton: the next target
    // does not depend on where the focus was before.
    key(eng::keys::Down);
    EXPECT_EQ(focus->focused()->name(), "carrerButton");
    key(eng::keys::Right);
    EXPECT_EQ(focus->focused()->name(), "freemodeButton");
    key(eng::keys::Return);
    runFrames(*rt, 3);
    EXPECT_EQ(rt->sceneName(), "Truck Selection");
    // The local lambda of the same name does not hide the namespace, since a name before :: is
    // looked up among namespaces and types only.
    EXPECT_EQ(rt->service<eng::Store>().get(key::Level), 0);
}

// The aspect fit multiplies x scale and x position by (W / H) / (800 / 480); the
// screen texture takes its size from a 480 x 320 reference.
// The splash keeps the screen's shape and its tap hint takes its size from
// the 480 x 320 reference: at 1280 x 720 the picture is 16/9 over 5/3 wider
// and the hint 100 x 20 reference pixels times 1280 / 480.
TEST(MultiResolution, TheSplashFitsTheScreenAndSizesItsTapHint) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Device>().setScreenSize({1280, 720});
    ASSERT_TRUE(rt->loadNow("Splash"));
    rt->frame(1.f / 60.f);
    EXPECT_NEAR(rt->findAny("Splash")->transform().localScale().x, 16.f / 9.f * 0.6f, 1e-3f);
    glm::vec4 hint = rt->findAny("Tap To Skip")->getComponent<eng::ScreenTexture>()->pixelInset();
    EXPECT_NEAR(hint.z, 100.f * 1280.f / 480.f, 0.01f);
    EXPECT_NEAR(hint.w, 20.f * 1280.f / 480.f, 0.01f);
}

// The aspect fit multiplies x scale and x position by (W / H) / (800 / 480); the
// screen texture takes its size from a 480 x 320 reference.
TEST(MultiResolution, FitsSpritesAndSizesScreenTextures) {
    struct Case {
        float w, h, factor;
    };
    // The factor is the aspect ratio times 480 / 800 = 0.6. For 1024 x 768 that is 1.3333 * 0.6 =
    // 0.8, and for the upright 480 x 800 it is 0.6 * 0.6 = 0.36.
    for (Case c :
         {Case{800, 480, 1.f}, Case{1280, 720, 16.f / 9.f * 0.6f}, Case{1024, 768, 0.8f}, Case{480, 800, 0.36f}}) {
        auto rt = testing_support::makeTestRuntime();
        rt->service<eng::Device>().setScreenSize({c.w, c.h});
        // The object "u" has no ScreenTexture on purpose; it brings about the log message checked
        // at the end, while its neighbours must still be fitted.
        ASSERT_TRUE(rt->loadFromText("fit", R"({"objects":[
            {"name":"a","position":[2,1,0],"scale":[3,2,1],"components":[{"type":"Multires"}],
             "children":[{"name":"s","components":[{"type":"SpriteRenderer"}]}]},
            {"name":"b","position":[-1,0,0],"components":[{"type":"MultiresolutionObject"}]},
            {"name":"t","components":[{"type":"ScreenTexture"},{"type":"MultiResGameObject"}]},
            {"name":"u","components":[{"type":"MultiResGameObject"}]}]})",
                                     "Fit"));
        rt->frame(1.f / 60.f);
        auto* a = rt->findAny("a");
        EXPECT_NEAR(a->transform().localScale().x, 3.f * c.factor, 1e-3f) << c.w;
        EXPECT_FLOAT_EQ(a->transform().localScale().y, 2.f);
        EXPECT_NEAR(a->transform().localPosition().x, 2.f * c.factor, 1e-3f) << c.w;
        EXPECT_NEAR(rt->findAny("b")->transform().localPosition().x, -c.factor, 1e-3f) << c.w;
        // A wide screen is measured by its width against 480, an upright one by its height against
        // 320. So 800 x 480 gives 1.667 and a width of about 258.3, while 480 x 800 gives 2.5 and
        // 387.5.
        float f = c.h > c.w ? c.h / 320.f : c.w / 480.f;
        glm::vec4 r = rt->findAny("t")->getComponent<eng::ScreenTexture>()->pixelInset();
        EXPECT_NEAR(r.z, 155.f * f, 1e-2f) << c.w;
        EXPECT_NEAR(r.w, 190.f * f, 1e-2f) << c.w;
        EXPECT_TRUE(rt->log().contains("Failed to find a GUI Texture to use for MultiResGameObject!"));
    }
}

} // namespace
