#include "support/TrafficScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the rear car's look-ahead measures: from its own position to the front car's tail (cars are 4.4 long).
float gapBetween(const WaypointCar& rear, const WaypointCar& front) {
    return glm::distance(rear.transform().position(), front.transform().position()) - 2.2f;
}

TEST(WaypointTraffic, TheRearCarWaitsWhileTheFrontOneIsWithinFiveAndMovesOnWhenTheGapOpens) {
    TrafficScene s;
    auto markers = s.route({{0, 0, 200}, {0, 0, -200}});
    WaypointCar& front = s.car({0, 0, 8}, markers, 0.f);
    WaypointCar& rear = s.car({0, 0, 0}, markers, 6.f);
    s.step(30);
    const glm::vec3 waited = rear.transform().position();
    EXPECT_FALSE(rear.moving());
    EXPECT_NEAR(gapBetween(rear, front), WaypointCar::kLookAhead, 0.15f);
    s.step(100);
    EXPECT_EQ(rear.transform().position(), waited) << "crept toward the standing car";

    front.speed = 6.f;
    int frames = 0;
    while (!rear.moving() && frames < 200) s.step(), ++frames;
    ASSERT_TRUE(rear.moving());
    // It starts again as soon as the front car is out of its look-ahead, not before.
    EXPECT_GT(gapBetween(rear, front), WaypointCar::kLookAhead - 0.5f);
    EXPECT_LT(gapBetween(rear, front), WaypointCar::kLookAhead + 0.5f);
    s.step(100);
    EXPECT_GT(rear.transform().position().z, 5.f);
}

TEST(WaypointTraffic, ACarThatHitsTheTruckEndsTheLevelOneSecondLaterAsCrash) {
    TrafficScene s;
    s.spawnTruck({0, 1.35f, -15});
    s.step(20);
    auto markers = s.route({{0, 0, 60}, {0, 0, -60}});
    WaypointCar& car = s.car({0, 0, 0}, markers, 3.f);
    s.store().set(key::Earning, 150);
    // The truck runs into the car from behind, where the car cannot see it.
    int frames = 0;
    while (!car.crashed() && frames < 400) s.cruise(30.f / 3.6f, 0.f, 1), ++frames;
    ASSERT_TRUE(car.crashed()) << "the truck never reached the car";
    EXPECT_EQ(s.store().get(key::pausetouch), 1);
    EXPECT_EQ(s.store().get(key::increasedrag), 1);
    EXPECT_TRUE(car.object().getComponent<eng::RigidBody>()->isKinematic());
    const double hitAt = s.rt->time().time;
    while (s.rt->pendingLoad().empty() && s.rt->sceneName().empty() && s.rt->time().time < hitAt + 3) {
        s.rt->frame(PhysicsScene::kDt);
        if (!s.rt->pendingLoad().empty()) break;
    }
    EXPECT_NEAR(s.rt->time().time - hitAt, 1.0, 0.05);
    // The level has ended: its HUD is gone with it once "Game Over" loads.
    EXPECT_TRUE(!s.rt->pendingLoad().empty() || s.rt->sceneName() == "Game Over");
    EXPECT_EQ(s.store().get(key::Earning), 0);
    EXPECT_EQ(s.store().get(key::TimeInt), 0);
    EXPECT_EQ(s.store().get(key::GameOver), "Crash");
}

TEST(WaypointTraffic, ACarBrakesToAStopForATruckStandingInItsLaneAndDrivesOnOnceItLeaves) {
    TrafficScene s;
    s.spawnTruck({0, 1.35f, 40}, 90.f);
    s.step(20);
    auto markers = s.route({{0, 0, 120}, {0, 0, -60}});
    WaypointCar& car = s.car({0, 0, 0}, markers, 12.f);
    float slowest = 12.f;
    for (int i = 0; i < 300; ++i) s.step(), slowest = std::min(slowest, car.pace());
    EXPECT_FALSE(car.crashed());
    EXPECT_EQ(slowest, 0.f);
    const float gap = 40.f - car.transform().position().z - 2.2f - 1.15f; // car's nose to the truck's side
    EXPECT_GT(gap, 2.f);
    EXPECT_LT(gap, WaypointCar::kTruckGap - 1.f) << "stopped far short";
    s.truck->transform().setPosition({30, 1.35f, 40});
    s.step(300);
    EXPECT_GT(car.transform().position().z, 45.f) << "did not drive on";
    EXPECT_NEAR(car.pace(), 12.f, 0.01f);
}

TEST(WaypointTraffic, ACarOnARouteThatIsNoLoopStopsAtItsLastMarker) {
    TrafficScene s;
    auto markers = s.route({{0, 0, 20}, {0, 0, 40}});
    WaypointCar& car = s.car({0, 0, 0}, markers, 10.f);
    car.loop = false;
    s.step(200);
    EXPECT_TRUE(car.arrived());
    EXPECT_FALSE(car.moving());
    // It stops as its nose meets the marker's volume.
    EXPECT_GT(car.transform().position().z, 34.f);
    EXPECT_LT(car.transform().position().z, 40.f);
}

TEST(WaypointTraffic, PausetouchHoldsOnlyCarsThatSeeNothingAhead) {
    TrafficScene s;
    s.box("Wall", {0, 1, 4.5f}, {4, 2, 0.5f});
    auto markers = s.route({{0, 0, 100}, {30, 0, 100}});
    WaypointCar& facingWall = s.car({0, 0, 0}, markers, 5.f);
    WaypointCar& open = s.car({30, 0, 0}, markers, 5.f);
    s.step(1);
    s.store().set(key::pausetouch, 1);
    s.step(10);
    EXPECT_TRUE(facingWall.moving()) << "an untagged object ahead does not stop a car";
    EXPECT_FALSE(open.moving());
}

TEST(WaypointTraffic, ACarAdvancesOnlyAtItsOwnMarkerAndWrapsAround) {
    TrafficScene s;
    s.box("Signal Zone", {0, 1.5f, 12}, {6, 3, 4}, true);
    auto markers = s.route({{0, 0, 25}, {0, 0, 40}});
    WaypointCar& car = s.car({0, 0, 0}, markers, 10.f);
    s.step(110); // through the other volume and the first marker
    EXPECT_EQ(car.waypoint, 1);
    s.step(100);
    EXPECT_EQ(car.waypoint, 0);
}

// The level starts with "pausetouch" left over from a traffic crash before a restart.
TEST(WaypointTraffic, ARestartedLevelDoesNotBeginWithIdleTrafficFrozen) {
    TrafficScene s;
    s.store().set(key::pausetouch, 1);
    auto markers = s.route({{0, 0, 100}});
    WaypointCar& car = s.car({0, 0, 0}, markers, 5.f);
    s.step(10);
    EXPECT_EQ(s.store().get(key::pausetouch), 0);
    EXPECT_TRUE(car.moving());
    EXPECT_GT(car.transform().position().z, 0.5f);
}

} // namespace
