/*
 * Tests the distance text alone, then the measuring of a road alone, then both together in a
 * running scene. The first two call FinishDistance::line and RoadLine directly, while the third
 * builds a small scene round the same hairpin and reads the HUD text after each frame. The last
 * loads Level1 and asks only that the figure falls as the truck drives.
 */
#include "support/TestRuntime.h"

#include "level/FinishDistance.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The distance a line gives, in metres.
float metresIn(const std::string& line) {
    // stof stops at the first character that is no number: "2.4 km to the finish" gives 2.4, then
    // 2400. A line without a leading number throws.
    return std::stof(line) * (line.find("km") != std::string::npos ? 1000.f : 1.f);
}

TEST(FinishDistance, ReadsInTensOfMetresThenTenthsOfAKilometre) {
    struct Case {
        float metres;
        const char* text;
    };
    // The unit goes by the distance before rounding: 999 rounds up to 1000 but still reads in
    // metres, and kilometres begin at exactly 1000.
    for (const Case& c :
         {Case{4.f, "0 m to the finish"}, Case{426.f, "430 m to the finish"}, Case{999.f, "1000 m to the finish"},
          Case{1000.f, "1.0 km to the finish"}, Case{2449.f, "2.4 km to the finish"}})
        EXPECT_EQ(FinishDistance::line(c.metres), c.text) << c.metres;
}

// A road that bends back on itself: an arm north, across, and back south to
// finish 300 m from where it began.
const std::vector<glm::vec3> kHairpin = {{0.f, 0.f, 0.f}, {0.f, 0.f, 1000.f}, {300.f, 0.f, 1000.f}, {300.f, 0.f, 0.f}};

TEST(FinishDistance, TheRoadIsMeasuredAlongItsBends) {
    const RoadLine road(kHairpin);
    EXPECT_FLOAT_EQ(road.length(), 2300.f);
    struct Case {
        glm::vec3 at;
        float along;
    };
    // Points beside the road count from the nearest place on it: {297, 200} is 1000 + 300 + 800 =
    // 2100. Beyond either end the result stays at 0 or 2300.
    for (const Case& c :
         {Case{{0.f, 0.f, 0.f}, 0.f}, Case{{2.f, 0.f, 500.f}, 500.f}, Case{{150.f, 0.f, 1003.f}, 1150.f},
          Case{{297.f, 0.f, 200.f}, 2100.f}, Case{{300.f, 0.f, -40.f}, 2300.f}, Case{{-10.f, 5.f, -10.f}, 0.f}})
        EXPECT_NEAR(road.along(c.at), c.along, 0.01f) << c.at.x << ", " << c.at.z;
}

// The HUD over a bent fixture road: the way left by road, never the straight line.
TEST(FinishDistance, TheHudCountsTheWayLeftByRoad) {
    auto rt = testing_support::makeTestRuntime();
    eng::SceneObject& roadObject = rt->createObject("Road");
    auto* mesh = roadObject.addComponent<eng::MeshHolder>();
    mesh->recipe = {{"shape", "road"}, {"width", 8.f}, {"points", nlohmann::json::array()}};
    for (const glm::vec3& p : kHairpin) mesh->recipe["points"].push_back({p.x, p.y, p.z});
    eng::SceneObject& truck = rt->createObject("Truck1");
    truck.setTag("Truck");
    truck.transform().setPosition({1.f, 1.f, 20.f});
    eng::SceneObject& finish = rt->createObject("Finish");
    finish.setTag("endPosition");
    finish.transform().setPosition({300.f, 0.f, 20.f});
    eng::SceneObject& hud = rt->createObject("Finish Distance");
    auto* text = hud.addComponent<eng::UiText>();
    hud.addComponent<FinishDistance>();
    testing_support::runFrames(*rt, 1);
    // The finish lies 2280 m along the road and the truck 20 m, so 2260 m are left.
    EXPECT_EQ(text->text, "2.3 km to the finish") << "300 m as the crow flies";
    truck.transform().setPosition({296.f, 1.f, 430.f});
    testing_support::runFrames(*rt, 1);
    // On the way back south the truck is at 1300 + 570 = 1870 m, and 2280 - 1870 = 410.
    EXPECT_EQ(text->text, "410 m to the finish");
    truck.transform().setPosition({300.f, 1.f, 0.f});
    testing_support::runFrames(*rt, 1);
    // The truck is at 2300 m here, 20 m beyond the finish, and the text must not go negative.
    EXPECT_EQ(text->text, "0 m to the finish") << "past the finish";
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
    // Compared in metres because the unit may change on the way: as bare numbers, 990 m would look
    // longer than 1.0 km.
    EXPECT_LT(metresIn(text->text), metresIn(before));
}

} // namespace
