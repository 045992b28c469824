#include "support/HudTestSupport.h"

#include "level/Speedometer.h"
#include "vehicles/DriveScript.h"

#include "platform/render/TextMesh.h"

#include <gtest/gtest.h>

namespace {

TEST(Speedometer, NeedleAndFiguresFollowTheTrucksRoadSpeed) {
    auto rt = hud_test::touchRuntime("DuskDrive");
    testing_support::runFrames(*rt, 3);
    auto* meter = rt->find("Hud/Controls/Speedometer")->getComponent<Speedometer>();
    ASSERT_NE(meter, nullptr);
    auto* truck = rt->find("Truck1")->getComponent<DriveScript>();
    auto* text = rt->find("Hud/Controls/Speedometer/Readout")->getComponent<eng::TextMesh>();
    eng::Transform& needle = rt->find("Hud/Controls/Speedometer/Needle")->transform();
    struct Case {
        float speed, angle;
        const char* figures;
    };
    // 0 at the lower left, 50 straight up, 100 and above at the lower right; reversing reads as speed.
    for (Case c : {Case{0.f, 120.f, "0"}, Case{50.f, 0.f, "50"}, Case{100.f, -120.f, "100"}, Case{140.f, -120.f, "140"},
                   Case{-20.4f, 71.04f, "20"}, Case{64.6f, -35.04f, "65"}}) {
        EXPECT_NEAR(meter->needleAngle(c.speed), c.angle, 1e-3f) << c.speed;
        truck->speedKmh = c.speed;
        meter->update();
        EXPECT_EQ(text->text, c.figures) << c.speed;
        float z = needle.localEulerAngles().z;
        EXPECT_NEAR(std::remainder(z - c.angle, 360.f), 0.f, 1e-2f) << c.speed;
    }
}

// The HUD is shared with the helicopter levels, where no truck has a road speed to show.
TEST(Speedometer, ShowsOnlyWhereATruckDrives) {
    for (auto [scene, shown] : {std::pair{"Level1", true}, std::pair{"Level7", false}}) {
        auto rt = hud_test::touchRuntime(scene);
        testing_support::runFrames(*rt, 3);
        auto* dial = rt->findAny("Hud/Controls/Speedometer");
        ASSERT_NE(dial, nullptr) << scene;
        EXPECT_EQ(dial->activeInHierarchy(), shown) << scene;
    }
}

} // namespace
