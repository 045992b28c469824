// The traffic of the career's levels, left to itself while the truck waits
// at the start.
#include "support/LevelBot.h"
#include "support/LevelDriver.h"
#include "support/LevelRunOf.h"

#include "driving/Driving.h"
#include "helicopter/PatrolPilot.h"
#include "helicopter/TiltingHeliFlight.h"
#include "state/GameKeys.h"
#include "traffic/WaypointCar.h"
#include "vehicles/SelfDrivingTruck.h"

#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using levelbot::Driver;

// Metres from the road's centre line.
float offRoad(const Driver& d, glm::vec2 p) {
    float best = 1e30f;
    for (size_t i = 1; i < d.line.size(); ++i) {
        glm::vec2 a = d.line[i - 1], ab = d.line[i] - a;
        float t = std::clamp(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

// Metres along the road to the centre-line point nearest p.
float alongRoad(const Driver& d, glm::vec2 p) {
    float best = 1e30f, along = 0.f, at = 0.f;
    for (size_t i = 0; i < d.line.size(); ++i) {
        if (i) along += glm::distance(d.line[i - 1], d.line[i]);
        if (float dd = glm::distance(p, d.line[i]); dd < best) best = dd, at = along;
    }
    return at;
}

glm::vec2 xz(const eng::SceneObject& o) {
    const glm::vec3 p = o.transform().position();
    return {p.x, p.z};
}

SelfDrivingTruck* escortOf(Driver& d) {
    eng::SceneObject* escort = d.rt->find("Escort Truck");
    return escort ? escort->getComponent<SelfDrivingTruck>() : nullptr;
}

// The player's truck stands at the start with a steering key held: the
// escort, its own driver, steers along its lanes round the roadworks on its
// wheels and brakes to a stop at the end of its route.
TEST(LevelTraffic, Level5sEscortKeepsToTheRoadToItsEndAtAPaceATruckOvertakes) {
    Driver d(1, 1, 5);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    SelfDrivingTruck* drive = escortOf(d);
    ASSERT_NE(drive, nullptr) << "the escort is a self-driving truck";
    const eng::SceneObject& escort = drive->object();
    EXPECT_FALSE(drive->route.empty());
    levelRunOf(*d.hud).begin({.timeLimit = 1e4f},
                             true); // the truck stands still; the clock must not end the level first
    d.key(eng::keys::Left, true);
    float widest = 0.f, fastest = 0.f, lowestUp = 1.f, furthest = 0.f;
    // Speed over whole seconds: the physics steps do not fall evenly on frames.
    glm::vec3 secondAgo = escort.transform().position();
    for (int i = 1; i <= 400 * 60 && !drive->arrived() && d.inLevel(); ++i) {
        d.frame();
        EXPECT_EQ(d.rt->service<Driving>().live(escort), static_cast<const DriverController*>(drive));
        const glm::vec3 p = escort.transform().position();
        widest = std::max(widest, offRoad(d, {p.x, p.z}));
        lowestUp = std::min(lowestUp, escort.transform().up().y);
        furthest = std::max(furthest, alongRoad(d, {p.x, p.z}));
        if (i % 60 == 0) fastest = std::max(fastest, glm::distance(p, secondAgo)), secondAgo = p;
    }
    ASSERT_TRUE(drive->arrived()) << "stopped at route point " << drive->waypoint << ", " << furthest
                                  << " m along the road";
    EXPECT_GT(lowestUp, 0.9f) << "it rolled";
    EXPECT_LT(widest + 1.15f, d.roadWidth / 2) << "a wheel left the asphalt";
    EXPECT_LT(fastest, 13.f) << "too fast to overtake";
    for (int i = 0; i < 5 * 60; ++i) d.frame();
    secondAgo = escort.transform().position();
    for (int i = 0; i < 60; ++i) d.frame();
    EXPECT_LT(glm::distance(escort.transform().position(), secondAgo), 0.1f) << "it keeps rolling past its route's end";
    const glm::vec3 end = escort.transform().position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), d.line.back()), 120.f) << "stopped short of the finish";
}

// The bot drives from the start: the escort pulls away ahead of it, and the
// truck catches up and passes it without touching it.
TEST(LevelTraffic, Level5sEscortDrivesAheadOfThePlayerUntilOvertaken) {
    Driver d(1, 1, 5);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    SelfDrivingTruck* drive = escortOf(d);
    ASSERT_NE(drive, nullptr);
    levelbot::LevelBot bot(d);
    bot.begin();
    float lead = 1e30f;
    bool passed = false;
    for (int i = 0; i < 120 * 60 && d.inLevel() && !passed; ++i) {
        bot.step();
        const float gap = alongRoad(d, xz(drive->object())) - alongRoad(d, d.truckXZ());
        if (i < 5 * 60) lead = std::min(lead, gap);
        passed = gap < -30.f;
    }
    EXPECT_GT(lead, 10.f) << "the escort is not ahead at the start";
    EXPECT_TRUE(passed) << "the truck never got past the escort";
    EXPECT_TRUE(d.inLevel() || d.store().get(key::GameOver) == "LevelComplete") << d.store().get(key::GameOver);
}

// Level5's helicopter flies its circle over the first straight by itself,
// whatever the player's keys do, at the height it starts at.
TEST(LevelTraffic, Level5sHelicopterCirclesOverTheRoadOnItsOwn) {
    Driver d(1, 1, 5);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    eng::SceneObject* heli = d.rt->find("Patrol Helicopter");
    ASSERT_NE(heli, nullptr);
    auto* pilot = heli->getComponent<PatrolPilot>();
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(heli->getComponent<TiltingHeliFlight>(), nullptr);
    d.key(eng::keys::Up, true);
    d.key(eng::keys::Left, true);
    const glm::vec3 start = heli->transform().position();
    glm::vec3 lo = start, hi = start;
    for (int i = 0; i < 90 * 60 && d.inLevel(); ++i) {
        d.frame();
        EXPECT_EQ(d.rt->service<Driving>().live(*heli), static_cast<const FlightController*>(pilot));
        lo = glm::min(lo, heli->transform().position());
        hi = glm::max(hi, heli->transform().position());
    }
    const glm::vec3 size = hi - lo, centre = (hi + lo) / 2.f;
    EXPECT_GT(size.x, 60.f) << "it does not fly round";
    EXPECT_LT(std::max(size.x, size.z), 140.f) << "it wanders off";
    EXPECT_NEAR(size.y, 0.f, 0.01f) << "it changed height";
    EXPECT_LT(offRoad(d, {centre.x, centre.z}), d.roadWidth) << "it circles away from the road";
}

// Over a minute of every truck level, and over every loop of the city's
// routes between its houses, no traffic car nor self-driving truck drives into a house, a tree, a
// parked car or anything else that stands in the level.
TEST(LevelTraffic, NoCarDrivesThroughASolidObject) {
    for (int level : {1, 2, 3, 4, 5, 6, 8, 9}) {
        Driver d(1, 1, level);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        std::vector<eng::SceneObject*> cars;
        for (const char* tag : {"traffic", "AutoTruck"})
            for (auto* o : d.rt->findAllWithTag(tag))
                if (!o->transform().parent()) cars.push_back(o);
        std::vector<eng::SceneObject*> solids = d.rt->findAllWithTag("Hardle");
        ASSERT_FALSE(cars.empty()) << d.scene << " has no traffic";
        int inside = 0;
        std::string where;
        const int seconds = level == 2 ? 240 : 60;
        for (int i = 0; i < seconds * 60 && d.inLevel(); ++i) {
            d.frame();
            for (auto* car : cars)
                for (auto* solid : solids) {
                    auto* box = solid->getComponent<eng::BoxCollider>();
                    if (!box || !car->activeInHierarchy()) continue;
                    // The car's centre within the box widened by half a car.
                    glm::vec3 local = solid->transform().inverseTransformPoint(car->transform().position());
                    glm::vec3 off = glm::abs(local - box->center()) - box->size() / 2.f;
                    if (off.x < 0.9f && off.z < 0.9f && off.y < 1.f) {
                        ++inside;
                        const glm::vec3 p = car->transform().position();
                        where = car->name() + " in " + solid->name() + " at (" + std::to_string(int(p.x)) + ", " +
                                std::to_string(int(p.z)) + ")";
                    }
                }
        }
        EXPECT_EQ(inside, 0) << d.scene << ": " << where;
    }
}

} // namespace
