// The traffic of the career's levels, left to itself while the truck waits
// at the start.
#include "support/LevelDriver.h"
#include "support/LevelRunOf.h"

#include "traffic/WaypointCar.h"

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

TEST(LevelTraffic, Level5sEscortKeepsToTheRoadToItsEndAtAPaceATruckOvertakes) {
    Driver d(1, 1, 5);
    ASSERT_TRUE(d.loaded) << d.rt->lastError();
    eng::SceneObject* escort = d.rt->find("Escort Truck");
    ASSERT_NE(escort, nullptr);
    auto* drive = escort->getComponent<WaypointCar>();
    ASSERT_NE(drive, nullptr);
    levelRunOf(*d.hud).begin({.timeLimit = 1e4f},
                             true); // the truck stands still; the clock must not end the level first
    float widest = 0.f, fastest = 0.f;
    glm::vec3 was = escort->transform().position();
    for (int i = 0; i < 400 * 60 && !drive->arrived() && d.inLevel(); ++i) {
        d.frame();
        const glm::vec3 p = escort->transform().position();
        widest = std::max(widest, offRoad(d, {p.x, p.z}));
        fastest = std::max(fastest, glm::distance(p, was) / levelbot::kFrame);
        was = p;
    }
    ASSERT_TRUE(drive->arrived()) << "stopped at route point " << drive->waypoint;
    EXPECT_FALSE(drive->crashed());
    EXPECT_LT(widest + 1.15f, d.roadWidth / 2) << "a wheel left the asphalt";
    EXPECT_LT(fastest, 13.f) << "too fast to overtake";
    const glm::vec3 end = escort->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), d.line.back()), 120.f) << "stopped short of the finish";
}

// Over a minute of every truck level, and over every loop of the city's
// routes between its houses, no traffic car drives into a house, a tree, a
// parked car or anything else that stands in the level.
TEST(LevelTraffic, NoCarDrivesThroughASolidObject) {
    for (int level : {1, 2, 3, 4, 5, 6, 8, 9}) {
        Driver d(1, 1, level);
        ASSERT_TRUE(d.loaded) << d.rt->lastError();
        std::vector<eng::SceneObject*> cars;
        for (auto* o : d.rt->findAllWithTag("traffic"))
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
