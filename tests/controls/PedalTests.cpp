/*
 * Works the race and brake pedals by touch and reads the result from the chosen truck's
 * DriveScript, from the alpha of the pedal sprites and from the startHelp hint. Pedals builds the
 * scene with one truck chosen and the HUD in gear 1; the tests then feed fingers and run a frame
 * before checking. The main rule under test is that a pedal belongs to the finger that pressed it,
 * and that the two pedals do not undo each other.
 */
#include "support/ChosenTruck.h"
#include "support/HudTestSupport.h"

#include "level/LevelHud.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using hud_test::Fingers;
using hud_test::screenOf;

namespace {

// Owns the runtime that the HUD, the trucks and the Fingers work on, so it has to outlive whatever
// is taken from it.
struct Pedals {
    std::unique_ptr<eng::Runtime> rt;
    LevelHud* hud = nullptr;
    explicit Pedals(int truck) {
        rt = testing_support::makeTestRuntime();
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        // The choice goes into the store before the scene loads, so that loading and the first
        // frame already see it.
        testing_support::chooseTruck(rt->service<eng::Store>(), truck);
        rt->loadNow("ControlsPedals");
        rt->frame(1.f / 60.f);
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        // In gear 0 the race pedal gives no accelerator, so tests that expect drive need this.
        hud->setGear(1.f);
    }
    // Uses findAny because the trucks that were not chosen are inactive and are looked up as well.
    // The number must be that of a truck in the scene, as the result is not checked for null.
    DriveScript* truck(int n) { return rt->findAny("Truck" + std::to_string(n))->getComponent<DriveScript>(); }
    // A pressed pedal is drawn at 0.1 and a released one at 1, which makes alpha a second witness
    // of the pedal's state.
    float alpha(const char* pedal) {
        return rt->findAny(std::string("Hud Camera/") + pedal)->getComponent<eng::SpriteRenderer>()->color.a;
    }
    glm::vec2 at(const char* name) { return screenOf(*rt, std::string("Hud Camera/") + name); }
    Fingers fingers() { return Fingers{*rt}; }
};

TEST(TouchPedals, TheKeyTruckActivatesOneTruckAndThePedalsDriveIt) {
    Pedals p(2);
    EXPECT_TRUE(p.rt->findAny("Truck2")->activeSelf());
    EXPECT_FALSE(p.rt->findAny("Truck1")->activeSelf());
    Fingers f = p.fingers();
    f.down(1, p.at("race"));
    f.frame();
    EXPECT_EQ(p.truck(2)->accelerator, 1.f);
    EXPECT_TRUE(p.truck(2)->raceOn);
    EXPECT_FLOAT_EQ(p.alpha("race"), 0.1f);
    EXPECT_FALSE(p.rt->findAny("Hud Camera/startHelp")->activeSelf()) << "truck 2 has its engine started";
    EXPECT_EQ(p.truck(1)->accelerator, 0.f);
}

TEST(TouchPedals, NeutralGearGivesNoDriveAndAStoppedEngineShowsTheHint) {
    Pedals p(1);
    // Replaces the gear 1 set by the constructor.
    p.hud->setGear(0.f);
    Fingers f = p.fingers();
    f.down(1, p.at("race"));
    f.frame();
    EXPECT_EQ(p.truck(1)->accelerator, 0.f);
    // The pedal counts as pressed even though neutral passes no drive on.
    EXPECT_TRUE(p.truck(1)->raceOn);
    EXPECT_TRUE(p.rt->findAny("Hud Camera/startHelp")->activeSelf());
}

TEST(TouchPedals, OnlyTheFingerThatPressedAPedalReleasesIt) {
    // Whose finger goes, and where or how: Own is finger 1, which pressed the race pedal, and
    // Other is finger 2.
    enum class Lift {
        OtherOverOther,
        OtherOverEmpty,
        OtherOverRace,
        OtherCancelled,
        OwnOverRace,
        OwnOverEmpty,
        OwnCancelled
    };
    struct Case {
        Lift lift;
        bool released;
    };
    for (Case c : {Case{Lift::OtherOverOther, false}, Case{Lift::OtherOverEmpty, false},
                   Case{Lift::OtherOverRace, false}, Case{Lift::OtherCancelled, false}, Case{Lift::OwnOverRace, true},
                   Case{Lift::OwnOverEmpty, true}, Case{Lift::OwnCancelled, true}}) {
        Pedals p(3);
        Fingers f = p.fingers();
        f.down(1, p.at("race"));
        f.frame();
        ASSERT_EQ(p.truck(3)->accelerator, 1.f);
        const bool own = c.lift == Lift::OwnOverRace || c.lift == Lift::OwnOverEmpty || c.lift == Lift::OwnCancelled;
        // The two cancelled cases fall through to the button named "other", so there the finger is
        // away from the pedal when it is cancelled.
        glm::vec2 where = c.lift == Lift::OtherOverEmpty || c.lift == Lift::OwnOverEmpty ? glm::vec2(640.f, 360.f)
                          : c.lift == Lift::OtherOverRace || c.lift == Lift::OwnOverRace ? p.at("race")
                                                                                         : p.at("other");
        // Finger 2 must first go down where it will lift. For OtherOverRace that is on the pedal
        // finger 1 already holds, and the later lift must still leave the accelerator at 1.
        if (!own) {
            f.down(2, where);
            f.frame();
        } else {
            f.move(1, where); // the pressing finger slides to where it lifts
            f.frame();
        }
        const int finger = own ? 1 : 2;
        // A cancelled touch has to release the pedal just as a lift does, or the truck would drive
        // on with no finger down.
        if (c.lift == Lift::OtherCancelled || c.lift == Lift::OwnCancelled) f.cancel(finger, where);
        else f.up(finger, where);
        f.frame();
        // The position in Lift, so a failure reported as "case 4" is OwnOverRace.
        int i = int(c.lift);
        EXPECT_EQ(p.truck(3)->accelerator, c.released ? 0.f : 1.f) << "case " << i;
        EXPECT_EQ(p.truck(3)->raceOn, !c.released) << "case " << i;
        EXPECT_FLOAT_EQ(p.alpha("race"), c.released ? 1.f : 0.1f) << "case " << i;
    }
}

TEST(TouchPedals, ABrakeTapWithTheRacePedalHeldDrivesOnWhenTheBrakeIsLifted) {
    Pedals p(4);
    Fingers f = p.fingers();
    f.down(1, p.at("race"));
    f.frame();
    f.down(2, p.at("brake"));
    f.frame();
    EXPECT_GT(p.truck(4)->brake, 0.f);
    EXPECT_EQ(p.truck(4)->accelerator, 1.f) << "the brake leaves the accelerator";
    // Half a second with no new finger events, to show that a held pedal needs none to stay
    // pressed.
    testing_support::runFrames(*p.rt, 30); // held still: nothing changes
    EXPECT_GT(p.truck(4)->brake, 0.f);
    f.up(2, p.at("brake"));
    f.frame();
    EXPECT_EQ(p.truck(4)->brake, 0.f);
    EXPECT_EQ(p.truck(4)->accelerator, 1.f) << "the race pedal is still held";
    EXPECT_TRUE(p.truck(4)->raceOn);
    EXPECT_FLOAT_EQ(p.alpha("brake"), 1.f);
    EXPECT_FLOAT_EQ(p.alpha("race"), 0.1f);
}

TEST(TouchPedals, AReleaseBeforeAnyPressDoesNotFail) {
    // No DriveScript is there to take the input, so the pedals must get through press and release
    // without one and the race sprite must end at full alpha.
    Pedals p(7); // no truck selected
    Fingers f = p.fingers();
    f.tap(1, p.at("race"));
    f.tap(1, p.at("brake"));
    EXPECT_FLOAT_EQ(p.alpha("race"), 1.f);
}

} // namespace
