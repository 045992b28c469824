#include "support/HudTestSupport.h"

#include "controls/touchBrake.h"
#include "controls/touchrace.h"
#include "level/HudCameraScript.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <gtest/gtest.h>

using hud_test::Fingers;
using hud_test::screenOf;

namespace {

struct Pedals {
    std::unique_ptr<eng::Runtime> rt;
    HudCameraScript* hud = nullptr;
    explicit Pedals(int truck) {
        rt = testing_support::makeTestRuntime();
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        rt->service<eng::Store>().set(key::Truck, truck);
        rt->loadNow("ControlsPedals");
        rt->frame(1.f / 60.f);
        hud = rt->find("Hud Camera")->getComponent<HudCameraScript>();
        hud->direction = 1.f;
    }
    DriveScript* truck(int n) { return rt->findAny("Truck" + std::to_string(n))->getComponent<DriveScript>(); }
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
    p.hud->direction = 0.f;
    Fingers f = p.fingers();
    f.down(1, p.at("race"));
    f.frame();
    EXPECT_EQ(p.truck(1)->accelerator, 0.f);
    EXPECT_TRUE(p.truck(1)->raceOn);
    EXPECT_TRUE(p.rt->findAny("Hud Camera/startHelp")->activeSelf());
}

TEST(TouchPedals, ReleaseRulesWithSeveralFingers) {
    enum class Lift { EndOverOther, EndOverEmpty, CancelOverOther, CancelOverRace, EndOverBrake };
    struct Case {
        Lift lift;
        bool released;
    };
    for (Case c : {Case{Lift::EndOverOther, true}, Case{Lift::EndOverEmpty, false}, Case{Lift::CancelOverOther, false},
                   Case{Lift::CancelOverRace, true}, Case{Lift::EndOverBrake, true}}) {
        Pedals p(3);
        Fingers f = p.fingers();
        f.down(1, p.at("race"));
        f.frame();
        ASSERT_EQ(p.truck(3)->accelerator, 1.f);
        glm::vec2 where = c.lift == Lift::EndOverEmpty     ? glm::vec2(640.f, 360.f)
                          : c.lift == Lift::CancelOverRace ? p.at("race")
                          : c.lift == Lift::EndOverBrake   ? p.at("brake")
                                                           : p.at("other");
        f.down(2, where);
        f.frame();
        if (c.lift == Lift::CancelOverOther || c.lift == Lift::CancelOverRace) f.cancel(2, where);
        else f.up(2, where);
        f.frame();
        int i = int(c.lift);
        EXPECT_EQ(p.truck(3)->accelerator, c.released ? 0.f : 1.f) << "case " << i;
        EXPECT_EQ(p.truck(3)->raceOn, !c.released) << "case " << i;
        EXPECT_FLOAT_EQ(p.alpha("race"), c.released ? 1.f : 0.1f) << "case " << i;
    }
}

TEST(TouchPedals, BrakePressBrakesAndItsReleaseAlsoCutsTheAccelerator) {
    Pedals p(4);
    Fingers f = p.fingers();
    f.down(1, p.at("race"));
    f.down(2, p.at("brake"));
    f.frame();
    EXPECT_GT(p.truck(4)->brake, 0.f);
    EXPECT_EQ(p.truck(4)->accelerator, 1.f) << "the brake leaves the accelerator";
    testing_support::runFrames(*p.rt, 30); // held still: nothing changes
    EXPECT_GT(p.truck(4)->brake, 0.f);
    f.up(2, p.at("brake"));
    f.frame();
    EXPECT_EQ(p.truck(4)->brake, 0.f);
    EXPECT_EQ(p.truck(4)->accelerator, 0.f);
}

TEST(TouchPedals, AReleaseBeforeAnyPressDoesNotFail) {
    Pedals p(7); // no truck selected
    Fingers f = p.fingers();
    f.tap(1, p.at("race"));
    f.tap(1, p.at("brake"));
    EXPECT_FLOAT_EQ(p.alpha("race"), 1.f);
}

} // namespace
