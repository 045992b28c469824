/*
 * Checks the text that tells the player how far the finish is, first as a plain conversion from
 * metres and then on the HUD of a running truck level.
 */
#include "support/TestRuntime.h"

#include "level/FinishDistance.h"

#include "platform/input/Input.h"
#include "platform/render/UiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The distance a line gives, in metres.
float metresIn(const std::string& line) {
    // The number is read up to the first space and scaled by the unit, so "2.4 km to the finish"
    // gives 2400.
    return std::stof(line) * (line.find("km") != std::string::npos ? 1000.f : 1.f);
}

TEST(FinishDistance, ReadsInTensOfMetresThenTenthsOfAKilometre) {
    struct Case {
        float metres;
        const char* text;
    };
    // The unit is chosen before rounding: 999 stays in metres and rounds up to 1000 m, while 1000
    // becomes 1.0 km.
    for (const Case& c :
         {Case{4.f, "0 m to the finish"}, Case{426.f, "430 m to the finish"}, Case{999.f, "1000 m to the finish"},
          Case{1000.f, "1.0 km to the finish"}, Case{2449.f, "2.4 km to the finish"}})
        EXPECT_EQ(FinishDistance::line(c.metres), c.text) << c.metres;
}

// In a truck level the HUD shows the way left, and it shrinks as the truck drives on.
TEST(FinishDistance, TheHudShowsTheWayLeftInATruckLevel) {
    auto rt = testing_support::makeTestRuntime();
    rt->service<eng::Input>().setProfile(eng::InputProfile::DesktopHost);
    ASSERT_TRUE(rt->loadNow("Level1"));
    testing_support::runFrames(*rt, 120);
    auto* text = rt->findAny("Hud/Controls/Finish Distance")->getComponent<eng::UiText>();
    const std::string before = text->text;
    ASSERT_NE(before.find("to the finish"), std::string::npos);
    rt->service<eng::Input>().feedKey(eng::keys::Up, true);
    testing_support::runFrames(*rt, 600);
    EXPECT_NE(text->text, before);
    // Both sides are rounded distances, so the ten seconds of driving must carry the truck past a
    // rounding step.
    EXPECT_LT(metresIn(text->text), metresIn(before));
}

} // namespace
