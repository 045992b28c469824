/*
 * Runs a simulated scene in small fixed steps and checks what the physics world reports: trigger
 * and collision events, ray hits, layer rules, resting heights and joint states. A test builds its
 * own PhysicsScene, adds ground, a truck or boxes, attaches probes that record events by object
 * name, then advances time with step or cruise before reading the results. Order matters: bodies
 * get time to settle before they are measured, and objects placed by script are moved a little
 * before each step so that the step sees a speed. Expected numbers come from sizes, speeds and the
 * step length, with tolerances for solver error.
 */
#include "support/PhysicsFixture.h"

#include "platform/core/Layers.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshHolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// Steps in one simulated second. It has to agree with the scene's step length of 0.02 s, because
// durations, speeds and impulses below are worked out from it.
constexpr int kPerSecond = 50;

// Tells wheel contacts from body contacts by the collider's dynamic type. A contact is stored from
// the receiver's point of view, so the truck's own probe is asked with thisSide true and the probe
// of the thing it hit with false.
bool anyWheel(const std::vector<eng::ContactPoint>& contacts, bool thisSide) {
    for (auto& c : contacts)
        if (dynamic_cast<eng::PhysicsWheel*>(thisSide ? c.thisCollider : c.otherCollider)) return true;
    return false;
}

TEST(PhysicsEvents, DrivingThroughATriggerGivesOneEnterAndOneExit) {
    // The gate spans z 14 to 16. At 20 km/h, about 5.56 m/s, eight seconds cover some 44 m, so the
    // whole truck is through before the lists are read; the position check at 25 guards against a
    // pass that never happened.
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    auto& gate = s.box("Gate", {0, 1.5f, 15}, {6, 3, 2}, true);
    auto& gateProbe = s.probe(gate);
    s.step(kPerSecond);
    s.cruise(20.f / 3.6f, 0.f, 8 * kPerSecond);
    ASSERT_GT(s.truck->transform().position().z, 25.f);
    // The probe is asked for after the drive, yet the lists must hold events from during it, so
    // this relies on the truck's probe having recorded since the spawn.
    auto& truckProbe = s.probe(*s.truck);
    EXPECT_EQ(truckProbe.enters, std::vector<std::string>{"Gate"});
    EXPECT_EQ(truckProbe.exits, std::vector<std::string>{"Gate"});
    ASSERT_EQ(gateProbe.enters.size(), 1u);
    EXPECT_EQ(gateProbe.exits.size(), 1u);
    // A trigger must not show up as a collision as well.
    EXPECT_TRUE(truckProbe.collisions.empty());
}

// Old contact points must not keep a body inside a thin volume once it has
// passed through it, whichever way the two are turned in the world.
TEST(PhysicsEvents, ABodyLeavesAThinTriggerWhereItsTailPassesIt) {
    // The same drive is repeated with truck and gate turned together. A result that changes with
    // the heading would mean that overlap is judged along world axes instead of the shapes' own.
    for (float heading : {0.f, -30.f, 45.f}) {
        PhysicsScene s;
        s.ground();
        const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
        s.spawnTruck({0, 1.35f, 0}, heading);
        auto& gate = s.box("Gate", turn * glm::vec3(0, 0, 15) + glm::vec3(0, 1.5f, 0), {12, 3, 0.4f}, true);
        gate.transform().setRotation(turn);
        s.step(kPerSecond);
        auto& probe = s.probe(*s.truck);
        glm::vec3 enteredAt{0.f}, leftAt{0.f};
        // One step per pass, so that the positions of entering and leaving are known to within a
        // step: 30 km/h is 8.33 m/s, or about 0.17 m a step. The loop ends at the first exit, or
        // after ten seconds if none comes.
        for (int i = 0; i < 10 * kPerSecond && probe.exits.empty(); ++i) {
            // The count before the step is what shows whether this very step brought the enter
            // event.
            size_t entered = probe.enters.size();
            s.cruise(30.f / 3.6f, 0.f, 1);
            if (probe.enters.size() > entered) enteredAt = s.truck->transform().position();
            leftAt = s.truck->transform().position();
        }
        ASSERT_EQ(probe.exits.size(), 1u) << heading;
        const float length = s.truck->getComponent<eng::BoxCollider>()->size().z;
        // From the nose touching the near face to the tail leaving the far one, the truck travels
        // its own length plus the gate's 0.4 m thickness. The 0.5 m tolerance is about three steps
        // of travel; an exit held back by stale contacts would exceed it.
        EXPECT_NEAR(glm::distance(leftAt, enteredAt), length + 0.4f, 0.5f) << heading;
    }
}

TEST(PhysicsEvents, DrivingIntoAStaticBoxGivesOneCollisionWithWheelContactsMarked) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    auto& wall = s.box("Wall", {0, 0.5f, 12}, {8, 1, 1});
    auto& wallProbe = s.probe(wall);
    s.step(kPerSecond);
    // 18 km/h is 5 m/s. The wall's near face is at z 11.5, so the truck reaches it well within the
    // six seconds and then keeps pushing; the continued contact must still count as one collision.
    s.cruise(18.f / 3.6f, 0.f, 6 * kPerSecond);
    auto& truckProbe = s.probe(*s.truck);
    ASSERT_EQ(truckProbe.collisions.size(), 1u);
    const auto& hit = truckProbe.collisions.front();
    EXPECT_EQ(hit.other, "Wall");
    // The wall comes at the truck at the truck's speed.
    EXPECT_NEAR(hit.relativeVelocity.z, -5.f, 0.75f);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_TRUE(anyWheel(hit.contacts, true));
    for (auto& c : hit.contacts) {
        // In the truck's record the other collider belongs to the wall, and the normal points from
        // the wall toward the truck, which is -z here.
        EXPECT_EQ(&c.otherCollider->object(), &wall);
        EXPECT_LT(c.normal.z, -0.5f); // pushes the truck back
    }
    ASSERT_EQ(wallProbe.collisions.size(), 1u);
    EXPECT_EQ(wallProbe.collisions.front().other, "Truck");
    // Relative velocity is the other object's minus one's own, so the wall sees 5 - 0 = +5 where
    // the truck sees 0 - 5 = -5.
    EXPECT_NEAR(wallProbe.collisions.front().relativeVelocity.z, 5.f, 0.75f);
    EXPECT_TRUE(anyWheel(wallProbe.collisions.front().contacts, false));
}

TEST(PhysicsEvents, ATransformMovedKinematicCarHittingTheTruckIsACollisionOnBothSides) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    auto& car = s.box("Car", {-8, 1.f, 0}, {1.8f, 1.4f, 4}, false, eng::layers::Traffic);
    // Kinematic, so the car has no velocity set on it; the speed that the events report has to be
    // derived from how far its transform moves between steps.
    car.addComponent<eng::RigidBody>()->setKinematic(true);
    auto& carProbe = s.probe(car);
    s.step(kPerSecond);
    // 4 m/s for two seconds takes the car from x -8 to 0, where the truck stands. Moving and
    // stepping must alternate: a single 8 m jump would give a quite different speed.
    for (int i = 0; i < 2 * kPerSecond; ++i) {
        car.transform().translate({4.f * PhysicsScene::kDt, 0, 0}, eng::Space::World);
        s.step();
    }
    auto& truckProbe = s.probe(*s.truck);
    ASSERT_EQ(truckProbe.collisions.size(), 1u);
    EXPECT_EQ(truckProbe.collisions.front().other, "Car");
    // Seen from the truck, the car's 4 m/s minus the truck's rest gives +4; the car's probe has
    // the opposite sign.
    EXPECT_NEAR(truckProbe.collisions.front().relativeVelocity.x, 4.f, 0.2f);
    ASSERT_EQ(carProbe.collisions.size(), 1u);
    EXPECT_EQ(carProbe.collisions.front().other, "Truck");
    EXPECT_NEAR(carProbe.collisions.front().relativeVelocity.x, -4.f, 0.2f);
    // The car pushes the truck aside; the car itself goes where its script puts it.
    EXPECT_GT(s.truck->transform().position().x, 0.2f);
}

// Neither side is dynamic here, a pair that needs no pushing apart but must still be reported.
TEST(PhysicsEvents, AKinematicBodyFlownIntoAStaticObstacleReportsTheCollision) {
    PhysicsScene s;
    auto& rock = s.box("Rock", {0, 20, 8}, {4, 4, 4});
    auto& rockProbe = s.probe(rock);
    auto& heli = s.box("Heli", {0, 20, 0}, {2, 2, 4});
    heli.addComponent<eng::RigidBody>()->setKinematic(true);
    auto& heliProbe = s.probe(heli);
    // The nose is 2 m ahead of the centre and the rock's near face is at z 6, so they touch once
    // the centre reaches z 4, about 33 steps in. The body goes on to z 6, deep inside the rock,
    // and this must remain one collision.
    for (int i = 0; i < kPerSecond; ++i) {
        heli.transform().translate({0, 0, 6.f * PhysicsScene::kDt}, eng::Space::World);
        s.step();
    }
    ASSERT_EQ(heliProbe.collisions.size(), 1u);
    EXPECT_EQ(heliProbe.collisions.front().other, "Rock");
    EXPECT_NEAR(heliProbe.collisions.front().relativeVelocity.z, -6.f, 0.2f);
    EXPECT_EQ(rockProbe.collisions.size(), 1u);
    // Nothing pushes either: the script alone moves the kinematic body.
    EXPECT_NEAR(heli.transform().position().z, 6.f, 1e-3f);
    EXPECT_EQ(rock.transform().position(), glm::vec3(0, 20, 8));
}

TEST(PhysicsEvents, ATriggerOnALayerTheTruckDoesNotMeetGivesNoEvent) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    // The marker spans z 11 to 13 on the truck's path, but the Route layer does not meet Vehicle.
    // The position check below proves that the truck really drove through it.
    auto& marker = s.box("Marker", {0, 1.5f, 12}, {6, 3, 2}, true, eng::layers::Route);
    auto& markerProbe = s.probe(marker);
    s.step(kPerSecond);
    s.cruise(20.f / 3.6f, 0.f, 6 * kPerSecond);
    ASSERT_GT(s.truck->transform().position().z, 18.f);
    auto& truckProbe = s.probe(*s.truck);
    EXPECT_TRUE(truckProbe.enters.empty());
    EXPECT_TRUE(markerProbe.enters.empty());
    // A traffic car meets the same marker.
    auto& car = s.box("Car", {0, 1.f, 30}, {1.8f, 1.4f, 4}, false, eng::layers::Traffic);
    car.addComponent<eng::RigidBody>()->setKinematic(true);
    // 8 m/s for three seconds brings the car from z 30 to 6. It enters with its centre near 15 and
    // is clear at 9, so both events fall within the loop. The marker's list then holds the car
    // alone, which also shows the truck left no late event.
    for (int i = 0; i < 3 * kPerSecond; ++i) {
        car.transform().translate({0, 0, -8.f * PhysicsScene::kDt}, eng::Space::World);
        s.step();
    }
    EXPECT_EQ(markerProbe.enters, std::vector<std::string>{"Car"});
    EXPECT_EQ(markerProbe.exits, std::vector<std::string>{"Car"});
}

// A sensor volume carried by a body meets other volumes for itself: the body
// does not hear of them, as it would of a volume it drives through.
TEST(PhysicsEvents, TwoVolumesThatMeetAreHeardOnlyByTheirOwnObjects) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    auto& sensor = s.box("Sensor", {0, 1.5f, 0}, {2, 2, 2}, true, eng::layers::Objective);
    // Parented to the truck, the sensor moves with it without a body of its own.
    sensor.transform().setParent(&s.truck->transform(), true);
    auto& target = s.box("Target", {0, 1.5f, 15}, {6, 3, 2}, true, eng::layers::Objective);
    auto& sensorProbe = s.probe(sensor);
    auto& targetProbe = s.probe(target);
    s.step(kPerSecond);
    s.cruise(20.f / 3.6f, 0.f, 6 * kPerSecond);
    ASSERT_GT(s.truck->transform().position().z, 18.f);
    EXPECT_EQ(sensorProbe.enters, std::vector<std::string>{"Target"});
    EXPECT_EQ(targetProbe.enters, std::vector<std::string>{"Sensor"});
    // Objective does not meet Vehicle, so an enter here could only have come through the sensor
    // the truck carries.
    EXPECT_TRUE(s.probe(*s.truck).enters.empty());
}

TEST(PhysicsEvents, ATriggerThatGoesAwayEndsTheOverlapOnce) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    // The zone surrounds the truck from the start, so the enter event comes without any driving.
    auto& zone = s.box("Zone", {0, 1.5f, 0}, {8, 4, 8}, true);
    s.step(10);
    auto& truckProbe = s.probe(*s.truck);
    ASSERT_EQ(truckProbe.enters.size(), 1u);
    // Switching the zone off must end the overlap with an exit although nothing moved apart.
    // Switching it on again is a fresh overlap, hence the second enter.
    zone.setActive(false);
    s.step(5);
    EXPECT_EQ(truckProbe.exits, std::vector<std::string>{"Zone"});
    zone.setActive(true);
    s.step(5);
    EXPECT_EQ(truckProbe.enters.size(), 2u);
}

// One ray against the scene that the test body builds. The name doubles as the test's name, and
// expect is the name of the object that should be hit.
struct RayCase {
    const char* name;
    glm::vec3 from, dir;
    float reach;
    eng::TriggerHits triggers;
    const char* expect; // "" for no hit
};

class Rays : public ::testing::TestWithParam<RayCase> {};

TEST_P(Rays, HitTheFirstColliderAlongTheRay) {
    const RayCase& c = GetParam();
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.box("Sensor", {10, 2, 0}, {2, 2, 2}, true);
    s.box("Ghost", {-10, 2, 0}, {2, 2, 2}, false, eng::layers::IgnoreRaycast);
    s.box("Pole", {-14, 2, 0}, {1, 4, 1});
    s.step(kPerSecond);
    glm::vec3 from = c.from;
    // This start is known only after the truck has settled on its springs, so it is taken from the
    // scene. The match is by case name: renaming the case in the list below would leave the ray at
    // its placeholder start.
    if (std::string(c.name) == "fromInsideTheTruck") from = s.truck->transform().position();
    eng::RaycastHit hit;
    bool got =
        s.world.raycast(eng::Ray{from, glm::normalize(c.dir)}, hit, c.reach, eng::PhysicsWorld::kAllLayers, c.triggers);
    if (!*c.expect) {
        EXPECT_FALSE(got);
        // A miss must leave the hit without a collider, so callers cannot mistake it for a result.
        EXPECT_FALSE(hit.collider);
        return;
    }
    ASSERT_TRUE(got);
    ASSERT_TRUE(hit.object);
    EXPECT_EQ(hit.object->name(), c.expect);
    EXPECT_NEAR(glm::length(hit.point - from), hit.distance, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal), 1.f, 1e-4f);
    // The normal faces back toward where the ray came from. Only the sign counts, so the
    // direction's length does not matter here.
    EXPECT_LT(glm::dot(hit.normal, c.dir), 0.f);
}

// Several cases differ in one thing only. From y 10 a 5 m reach ends at y 5, above the truck,
// while the unlimited ray finds it. The two rays over the Sensor differ only in how triggers
// count. The sideways ray from x -5 crosses the Ghost at -9 to -11 and must go on to the Pole,
// whose near face is at -13.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, Rays,
    ::testing::Values(
        RayCase{
            "fromInsideTheTruck", {}, {0, -1, 0}, eng::PhysicsWorld::kUnlimited, eng::TriggerHits::Default, "Ground"},
        RayCase{"fromAboveTheTruck",
                {0, 10, 0},
                {0, -1, 0},
                eng::PhysicsWorld::kUnlimited,
                eng::TriggerHits::Default,
                "Truck"},
        RayCase{"tooShort", {0, 10, 0}, {0, -1, 0}, 5.f, eng::TriggerHits::Default, ""},
        RayCase{"triggerCounts", {10, 10, 0}, {0, -1, 0}, 100.f, eng::TriggerHits::Hit, "Sensor"},
        RayCase{"triggerIgnored", {10, 10, 0}, {0, -1, 0}, 100.f, eng::TriggerHits::Ignore, "Ground"},
        RayCase{"ignoreRaycastLayer", {-5, 2, 0}, {-1, 0, 0}, 100.f, eng::TriggerHits::Default, "Pole"},
        RayCase{"passesWheels", {-5, 0.45f, 1.7f}, {1, 0, 0}, 3.f, eng::TriggerHits::Default, ""},
        RayCase{"nothingAbove", {0, 10, 0}, {0, 1, 0}, eng::PhysicsWorld::kUnlimited, eng::TriggerHits::Default, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, LayerMatrixDefaults) {
    PhysicsScene s;
    using namespace eng::layers;
    EXPECT_TRUE(s.world.layersMeet(Default, Vehicle));
    EXPECT_TRUE(s.world.layersMeet(Vehicle, Traffic));
    EXPECT_TRUE(s.world.layersMeet(Route, Traffic));
    EXPECT_FALSE(s.world.layersMeet(Route, Vehicle));
    EXPECT_FALSE(s.world.layersMeet(Objective, Vehicle));
    EXPECT_TRUE(s.world.layersMeet(Objective, Objective));
    // Hud meets none of the 32 layers, itself included.
    for (int l = 0; l < 32; ++l) EXPECT_FALSE(s.world.layersMeet(Hud, l)) << l;
}

TEST(PhysicsWorld, LayersThatStopMeetingStopColliding) {
    PhysicsScene s;
    s.ground();
    auto& ball = s.box("Ball", {0, 3, 0}, {1, 1, 1}, false, 20);
    ball.addComponent<eng::RigidBody>();
    // Layer 20 has no special rule here; the pair is switched off before the first step. In one
    // second the ball falls about 5 m from y 3, well past the ground where it would otherwise rest
    // at 0.5.
    s.world.setLayersMeet(20, eng::layers::Default, false);
    s.step(kPerSecond);
    EXPECT_LT(ball.transform().position().y, -1.f); // fell through the ground
}

TEST(RigidBody, SwitchingKinematicStopsTheBodyWhereItIs) {
    PhysicsScene s;
    s.ground();
    auto& crate = s.box("Crate", {0, 10, 0}, {1, 1, 1});
    auto* rb = crate.addComponent<eng::RigidBody>();
    rb->setMass(50.f);
    s.step(20);
    // Twenty steps are 0.4 s, so free fall gives about 3.9 m/s. The crate is still some 9 m up, so
    // the ground plays no part in this test.
    ASSERT_LT(rb->velocity().y, -3.f);
    rb->setKinematic(true);
    glm::vec3 held = crate.transform().position();
    s.step(20);
    EXPECT_EQ(crate.transform().position(), held);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
    rb->setKinematic(false);
    s.step(1);
    // From rest, one step of gravity moves the crate about 0.004 m. Had the old 3.9 m/s come back,
    // it would have moved nearly 0.08 m and failed the 0.01 m limit.
    EXPECT_NEAR(crate.transform().position().y, held.y, 0.01f); // starts from rest
    s.step(20);
    EXPECT_LT(crate.transform().position().y, held.y - 0.5f);
}

TEST(RigidBody, SettingTheCentreOfMassEveryFrameDoesNotMoveTheBody) {
    PhysicsScene s;
    s.ground();
    s.spawnTruck();
    s.step(kPerSecond);
    glm::vec3 before = s.truck->transform().position();
    glm::quat turn = s.truck->transform().rotation();
    // As the truck's script does: one value at start, then the scene's value every frame.
    for (int i = 0; i < 2 * kPerSecond; ++i) {
        // The setter runs between steps and must not shift the object's transform, even though the
        // point the body turns about has changed.
        s.body->setCenterOfMass(glm::vec3(0, -0.5f, 0.2f));
        EXPECT_EQ(s.truck->transform().position(), i ? s.truck->transform().position() : before);
        s.step();
    }
    glm::vec3 moved = s.truck->transform().position() - before;
    EXPECT_LT(glm::length(glm::vec2(moved.x, moved.z)), 0.02f);
    EXPECT_LT(std::abs(moved.y), 0.05f); // the springs take the new load
    // The dot product of two rotations is the cosine of half the angle between them, so 0.999
    // allows about 5 degrees. The absolute value is needed because q and -q are the same rotation.
    EXPECT_GT(std::abs(glm::dot(turn, s.truck->transform().rotation())), 0.999f);
    EXPECT_EQ(s.body->centerOfMass(), glm::vec3(0, -0.5f, 0.2f));
    // A second, longer run starts from the settled pose. Repeating an unchanged value 250 times
    // must not add up to a creep of even 5 mm.
    glm::vec3 settled = s.truck->transform().position();
    for (int i = 0; i < 5 * kPerSecond; ++i) {
        s.body->setCenterOfMass(glm::vec3(0, -0.5f, 0.2f));
        s.step();
    }
    EXPECT_LT(glm::length(s.truck->transform().position() - settled), 0.005f);
}

TEST(RigidBody, DragSlowsAndGravityCanBeOff) {
    PhysicsScene s;
    auto& puck = s.box("Puck", {0, 5, 0}, {1, 1, 1});
    auto* rb = puck.addComponent<eng::RigidBody>();
    rb->setUseGravity(false);
    rb->setDrag(1.f);
    s.step(1);
    rb->setVelocity({10, 0, 0});
    s.step(kPerSecond);
    EXPECT_NEAR(puck.transform().position().y, 5.f, 1e-4f);
    // Drag divides the speed by 1 + drag * step, here 1.02, once a step. After 50 steps 10 m/s has
    // become 10 / 2.69, about 3.72 m/s.
    EXPECT_NEAR(rb->velocity().x, 10.f * std::pow(1.f / 1.02f, 50.f), 0.05f);
}

// Each call builds a new mesh, so a test may edit its vertices without changing another cube.
std::shared_ptr<eng::Mesh> cube(float size) {
    return std::make_shared<eng::Mesh>(eng::MeshBuilder::fromRecipe({{"shape", "box"}, {"size", {size, size, size}}}));
}

TEST(MeshCollider, ItsMeshCanBeReplacedOnAMovingBody) {
    PhysicsScene s;
    s.ground();
    auto& block = s.rt->createObject("Block");
    block.transform().setPosition({0, 3, 0});
    block.addComponent<eng::MeshHolder>()->setMesh(cube(1.f));
    // No mesh is given to the collider itself, so it has to take the one from the MeshHolder. The
    // block's resting height, half the cube's edge, then tells which shape is in use: 0.5, then 1
    // after the swap, then 2 once the vertices are doubled.
    auto* mc = block.addComponent<eng::MeshCollider>();
    auto* rb = block.addComponent<eng::RigidBody>();
    s.step(2 * kPerSecond);
    EXPECT_NEAR(block.transform().position().y, 0.5f, 0.05f);
    // The swap happens while the block is moving, not asleep, so the new shape must fit into a
    // live body.
    rb->setVelocity({3, 0, 0});
    mc->setMesh(cube(2.f));
    s.step(2 * kPerSecond);
    EXPECT_NEAR(block.transform().position().y, 1.f, 0.05f);
    // Editing the mesh in place and touching it rebuilds the shape too.
    auto m = mc->mesh();
    for (auto& p : m->positions) p *= 2.f;
    m->touch();
    s.step(2 * kPerSecond);
    EXPECT_NEAR(block.transform().position().y, 2.f, 0.05f);
}

TEST(MeshCollider, AStaticMeshIsHitFromOutsideOnly) {
    PhysicsScene s;
    auto& hill = s.rt->createObject("Hill");
    hill.addComponent<eng::MeshHolder>()->setMesh(cube(4.f));
    hill.addComponent<eng::MeshCollider>();
    eng::RaycastHit hit;
    // No step has run yet: a collider must be open to rays as soon as it is added. The top face of
    // the 4 m cube is at y 2.
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
    // From the centre the ray could only meet the bottom face from behind, and triangles do not
    // count from that side.
    EXPECT_FALSE(s.world.raycast({0, 0, 0}, {0, -1, 0}, hit));
}

// A 40 m square of 4 m cells rising 0.25 m per metre toward +x.
nlohmann::json slopeRecipe() {
    // Ten cells a side need eleven samples a side, 121 in all, stored row by row with x running
    // fastest. Each height works out to i - 5, so a row climbs from -5 to 5 over 40 m.
    nlohmann::json heights = nlohmann::json::array();
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i) heights.push_back(float(i - 5) * 4.f * 0.25f);
    return {{"shape", "heightfield"}, {"columns", 10}, {"rows", 10}, {"cellSize", 4}, {"heights", heights}};
}

TEST(HeightfieldCollider, RaysAndBodiesMeetTheGroundWhereItsMeshIsDrawn) {
    PhysicsScene s;
    auto& hill = s.rt->createObject("Hill");
    hill.transform().setPosition({100, 2, 0});
    auto* holder = hill.addComponent<eng::MeshHolder>();
    holder->recipe = slopeRecipe();
    hill.addComponent<eng::HeightfieldCollider>();
    const eng::Mesh& mesh = *holder->mesh();
    // The grid is centred on its object, so the last vertex is at half the size, (20, 5, 20).
    // Index 60 is row 5, column 5, the middle one, where a 0.25 slope gives a unit normal with x =
    // -0.25 / sqrt(1 + 0.25 * 0.25), about -0.243.
    ASSERT_EQ(mesh.positions.size(), 121u);
    EXPECT_EQ(mesh.positions.back(), glm::vec3(20, 5, 20));
    EXPECT_NEAR(mesh.normals[60].x, -0.25f / std::sqrt(1.0625f), 1e-4f);
    // Sample points on and between the grid lines. The object's offset counts too: x 7.5 must give
    // 2 + 1.875 = 3.875.
    for (float x : {-13.f, 0.f, 7.5f}) {
        eng::RaycastHit hit;
        ASSERT_TRUE(s.world.raycast({100 + x, 50, 3.3f}, {0, -1, 0}, hit)) << x;
        EXPECT_NEAR(hit.point.y, 2 + 0.25f * x, 1e-3f) << x;
        EXPECT_EQ(hit.object->name(), "Hill");
    }
    auto& crate = s.box("Crate", {100, 6, -8}, {1, 1, 1});
    crate.addComponent<eng::RigidBody>()->setMass(50.f);
    s.step(2 * kPerSecond);
    // Resting (or sliding) on the slope, wherever it got to.
    const glm::vec3 at = crate.transform().position();
    // The hill begins at x 80, so this makes sure the crate has not slid off before the slope
    // formula is applied.
    ASSERT_GT(at.x, 81.f);
    // The crate's half height of 0.5 stands square to the slope. Measured straight up that is 0.5
    // / cos(slope angle), about 0.515, above the ground under its centre.
    EXPECT_NEAR(at.y, 2.f + 0.25f * (at.x - 100.f) + 0.5f / std::cos(std::atan(0.25f)), 0.15f);
}

TEST(HeightfieldCollider, ABrokenGridHasNoShape) {
    PhysicsScene s;
    nlohmann::json recipe = slopeRecipe();
    // One height fewer than the 121 the grid needs. The mesh comes out empty, and stepping and
    // casting rays must then carry on as if the hill had no collider.
    recipe["heights"].erase(3);
    auto& hill = s.rt->createObject("Hill");
    hill.addComponent<eng::MeshHolder>()->recipe = recipe;
    hill.addComponent<eng::HeightfieldCollider>();
    EXPECT_TRUE(hill.getComponent<eng::MeshHolder>()->mesh()->empty());
    s.step(1);
    eng::RaycastHit hit;
    EXPECT_FALSE(s.world.raycast({0, 50, 0}, {0, -1, 0}, hit));
}

TEST(FixedJoint, HoldsALoadToItsPartnerUntilThePartnerIsDestroyed) {
    PhysicsScene s;
    s.ground();
    auto& hook = s.box("Hook", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
    hook.addComponent<eng::RigidBody>()->setKinematic(true);
    // The load's top is at 9.5 and the hook's underside at 9.75, so they do not touch and the
    // joint alone carries the load.
    auto& load = s.box("Load", {0, 8.5f, 0}, {2, 2, 2});
    load.addComponent<eng::RigidBody>()->setMass(200.f);
    auto* joint = load.addComponent<eng::FixedJoint>();
    joint->setConnectedBody(hook.getComponent<eng::RigidBody>());
    s.step(3 * kPerSecond); // at rest for longer than a free body takes to fall asleep
    EXPECT_TRUE(joint->connected());
    EXPECT_NEAR(load.transform().position().y, 8.5f, 0.05f);
    for (int i = 0; i < kPerSecond; ++i) {
        hook.transform().translate({2.f * PhysicsScene::kDt, 0, 0}, eng::Space::World);
        s.step();
    }
    EXPECT_NEAR(load.transform().position().x, hook.transform().position().x, 0.1f);
    // Destroying the hook must also clear the joint's partner, or the joint would keep a pointer
    // to a body that is gone. The 2 m load then comes to rest with its centre at y 1.
    s.rt->destroy(&hook);
    s.step(2 * kPerSecond);
    EXPECT_FALSE(joint->connected());
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_NEAR(load.transform().position().y, 1.f, 0.05f); // fell to the ground
}

TEST(FixedJoint, ABreakableJointHoldsItsWeightAndLetsGoOfAHardJerk) {
    PhysicsScene s;
    s.ground();
    auto& hook = s.box("Hook", {0, 10, 0}, {0.5f, 0.5f, 0.5f});
    hook.addComponent<eng::RigidBody>()->setKinematic(true);
    auto& load = s.box("Load", {0, 8.5f, 0}, {2, 2, 2});
    load.addComponent<eng::RigidBody>()->setMass(200.f);
    auto* joint = load.addComponent<eng::FixedJoint>();
    // Ten times the load's weight in one step.
    joint->setBreakImpulse(10.f * 200.f * 9.81f / kPerSecond);
    joint->setConnectedBody(hook.getComponent<eng::RigidBody>());
    for (int i = 0; i < 2 * kPerSecond; ++i) {
        hook.transform().translate({1.f / kPerSecond, 0, 0}, eng::Space::World);
        s.step();
    }
    EXPECT_TRUE(joint->connected()) << "a gentle pull broke the joint";
    EXPECT_NEAR(load.transform().position().x, hook.transform().position().x, 0.1f);
    // 3 m in one step is 150 m/s, which would ask for some 30000 N s of the joint, far past its
    // limit.
    hook.transform().translate({0, 3, 0}, eng::Space::World);
    s.step(2 * kPerSecond);
    EXPECT_FALSE(joint->connected());
    EXPECT_NEAR(load.transform().position().y, 1.f, 0.05f); // fell to the ground
}

TEST(FixedJoint, WithoutAPartnerTheBodyMovesFreely) {
    PhysicsScene s;
    s.ground();
    auto& load = s.box("Load", {0, 5, 0}, {1, 1, 1});
    load.addComponent<eng::RigidBody>();
    auto* joint = load.addComponent<eng::FixedJoint>();
    // A joint with no partner must not pin the body to the world: the load falls and rests at half
    // its height.
    s.step(2 * kPerSecond);
    EXPECT_FALSE(joint->connected());
    EXPECT_NEAR(load.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsWorld, DeactivatedObjectsLeaveTheWorldAndComeBack) {
    PhysicsScene s;
    s.ground();
    auto& shelf = s.box("Shelf", {0, 2, 0}, {4, 0.2f, 4});
    auto& crate = s.box("Crate", {0, 3, 0}, {1, 1, 1});
    crate.addComponent<eng::RigidBody>();
    s.step(4 * kPerSecond); // long enough for the crate to fall asleep
    ASSERT_TRUE(crate.getComponent<eng::RigidBody>()->isSleeping());
    EXPECT_NEAR(crate.transform().position().y, 2.6f, 0.05f);
    // Taking the shelf away has to wake the sleeping crate, or it would hang in the air at 2.6.
    shelf.setActive(false);
    eng::RaycastHit hit;
    // The ray goes down at (1.5, 1.5), over the 4 m shelf but clear of the crate. With no step in
    // between, it shows that switching an object off or on reaches ray queries at once.
    ASSERT_TRUE(s.world.raycast({1.5f, 10, 1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Ground");
    s.step(kPerSecond);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    shelf.setActive(true);
    ASSERT_TRUE(s.world.raycast({1.5f, 10, 1.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Shelf");
}

TEST(PhysicsWorld, ChildCollidersMakeOneCompoundBody) {
    PhysicsScene s;
    s.ground();
    auto& cart = s.rt->createObject("Cart");
    cart.transform().setPosition({0, 3, 0});
    // Only the cart has a body; the spheres on its children become its shape. A hit therefore
    // names the child as the object but the cart's body as the rigid body, and the spheres stay 2
    // m apart as they land.
    cart.addComponent<eng::RigidBody>();
    auto& left = s.rt->createObject("Left", &cart);
    left.transform().setLocalPosition({-1, 0, 0});
    left.addComponent<eng::SphereCollider>()->setRadius(0.5f);
    auto& right = s.rt->createObject("Right", &cart);
    right.transform().setLocalPosition({1, 0, 0});
    right.addComponent<eng::SphereCollider>()->setRadius(0.5f);
    s.step(2 * kPerSecond);
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right.transform().position().x - left.transform().position().x, 2.f, 1e-3f);
    eng::RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({1, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->name(), "Right");
    EXPECT_EQ(hit.rigidBody.get(), cart.getComponent<eng::RigidBody>());
}

// Scenery under a parent, as levels group it, is static until something moves it.
TEST(PhysicsWorld, CollidersBecomeKinematicOnlyOnceTheyMove) {
    struct Case {
        const char* what;
        bool child, moveParent, moveSelf, kinematic;
    } cases[] = {
        {"a still root", false, false, false, false}, {"a moved root", false, false, true, true},
        {"a still child", true, false, false, false}, {"a child of a moved parent", true, true, false, true},
        {"a moved child", true, false, true, true},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        s.ground();
        auto& group = s.rt->createObject("Scenery");
        group.transform().setPosition({3, 0, 7});
        group.transform().setRotation(glm::quat(glm::vec3(0.f, 0.7f, 0.f)));
        auto& house = s.box("House", {2, 1, 3}, {2, 2, 2});
        if (c.child) house.transform().setParent(&group.transform(), false);
        // Parenting happens before the first step and must not count as a move, so the collider is
        // still static after these steps.
        s.step(3);
        const eng::Collider& collider = *house.getComponent<eng::Collider>();
        EXPECT_FALSE(s.world.movedWithoutBody(collider)) << c.what;
        if (c.moveParent) group.transform().setPosition({3, 0, 8});
        if (c.moveSelf) house.transform().setLocalPosition(house.transform().localPosition() + glm::vec3(0, 0, 1));
        s.step(3);
        // What counts is a change of world position, whichever transform caused it, so moving the
        // parent alone has the same effect as moving the house.
        EXPECT_EQ(s.world.movedWithoutBody(collider), c.kinematic) << c.what;
        eng::RaycastHit hit;
        const glm::vec3 top = house.transform().position() + glm::vec3(0, 5, 0);
        ASSERT_TRUE(s.world.raycast(top, {0, -1, 0}, hit)) << c.what;
        EXPECT_EQ(hit.object->name(), "House") << c.what << ": the collider is where its object is";
    }
}

TEST(PhysicsWorld, NoStepsAtTimeScaleZero) {
    PhysicsScene s;
    auto& crate = s.box("Crate", {0, 3, 0}, {1, 1, 1});
    crate.addComponent<eng::RigidBody>();
    s.rt->time().timeScale = 0.f;
    // Twenty frames pass, but with time stopped none of them may reach the world, so the height is
    // compared exactly.
    s.step(20);
    EXPECT_EQ(s.world.stepCount(), 0);
    EXPECT_EQ(crate.transform().position().y, 3.f);
}

TEST(PhysicsWorld, SceneFieldsReachTheComponents) {
    PhysicsScene s;
    s.spawnTruck();
    EXPECT_EQ(s.body->mass(), 2000.f);
    EXPECT_EQ(s.body->centerOfMass(), glm::vec3(0, -0.3f, -0.5f));
    EXPECT_EQ(s.wheel[0]->radius(), 0.45f);
    EXPECT_EQ(s.wheel[0]->suspensionSpring().spring, 80000.f);
    EXPECT_EQ(s.wheel[0]->sidewaysFriction().asymptoteValue, 0.75f);
    EXPECT_EQ(s.truck->layer(), eng::layers::Vehicle);
    // The misspelt key must fail the load, not be skipped, and the error has to name it so that
    // the scene's author can find it.
    bool ok = s.rt->loadFromText("bad.json", R"({"objects":[{"name":"w","components":[
        {"type":"PhysicsWheel","forwardFriction":{"stiffnes":1}}]}]})");
    EXPECT_FALSE(ok);
    EXPECT_NE(s.rt->lastError().find("stiffnes"), std::string::npos);
}

} // namespace
