/*
 * Drives skid marks, the skid sound, body dents and the fallen-load rule through a physics scene
 * stepped by hand, and reads the results off meshes and components. SkidScene and DentScene build
 * on TrafficScene: both spawn the truck and run 40 steps before adding the component under test.
 * Skids are forced by writing the body's velocity. Dents come either from collisions built by hand
 * and passed straight to onCollisionEnter, or from real contacts after a drop or a drive into a
 * wall. Each test makes its own scene, so marks and dents do not carry over from one test to the
 * next.
 */
#include "support/LevelRunOf.h"
#include "support/TrafficScene.h"

#include "traffic/TimedRemoval.h"
#include "vehicles/CarDamage.h"
#include "vehicles/Cargo.h"
#include "vehicles/SkidMarks.h"
#include "vehicles/SkidVoice.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshHolder.h"

#include <gtest/gtest.h>

namespace {

// The slip ratio the skid effect decides by, read from outside.
struct SkidProbe : SkidMarks {
    // Naming the member through SkidProbe gives a pointer to a member of SkidMarks, which can then
    // be applied to a plain SkidMarks. No SkidProbe object ever has to exist.
    static float ratio(const SkidMarks& m, const eng::WheelHit& hit) { return (m.*(&SkidProbe::slipRatio))(hit); }
};

struct SkidScene : TrafficScene {
    SkidMarks* marks = nullptr;
    SkidScene() {
        spawnTruck();
        step(40);
        // This constructor equips wheel[0] alone, so the mesh counts in the mark tests are about
        // one wheel's strip.
        marks = wheel[0]->object().addComponent<SkidMarks>();
        // Wheels that barely grip slide instead of tipping the truck over.
        for (eng::PhysicsWheel* w : wheel) {
            eng::FrictionCurve c = w->sidewaysFriction();
            c.stiffness = 0.02f;
            w->setSidewaysFriction(c);
        }
    }
    // Slides the truck forward at 6 m/s and sideways at this speed for n steps, then stops it.
    void slide(float sideways, int n) {
        const eng::Transform& t = truck->transform();
        for (int i = 0; i < n; ++i) {
            // The velocity is written again before each step, because friction and contacts would
            // otherwise change it during the slide. The reference t is read anew each time, so the
            // slide follows the truck's present heading if it turns.
            body->setVelocity(t.right() * sideways + t.forward() * 6.f);
            step();
        }
        // Without this the truck would coast on sideways and keep skidding through the steps a
        // test runs afterwards.
        body->setVelocity(glm::vec3(0.f));
    }
    // Collects the meshes of the marks still alive, in the order the runtime lists its objects;
    // the strip test relies on that order being oldest first. The pointers are borrowed from the
    // holders, so use them before stepping on, since marks expire.
    std::vector<eng::Mesh*> markMeshes() const {
        std::vector<eng::Mesh*> out;
        for (auto& o : rt->objects())
            if (o->name() == "Mark" && !o->destroyed()) out.push_back(o->getComponent<eng::MeshHolder>()->mesh().get());
        return out;
    }
    // Sums half the length of the cross product of two edges per triangle, so a mark squeezed to a
    // line counts as zero even though it has vertices.
    static float area(const eng::Mesh& m) {
        float a = 0.f;
        // Writing the bound as i + 2 < size keeps an empty index list from wrapping around, as
        // size() - 2 would.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            a += 0.5f * glm::length(glm::cross(m.positions[m.indices[i + 1]] - m.positions[m.indices[i]],
                                               m.positions[m.indices[i + 2]] - m.positions[m.indices[i]]));
        return a;
    }
};

TEST(SkidMarks, AOneFrameSkidLeavesNoVisibleMark) {
    SkidScene s;
    s.slide(4.f, 1);
    s.step(2);
    auto meshes = s.markMeshes();
    // The mark object does exist after one step; it is its area that must be practically nil.
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_LT(SkidScene::area(*meshes[0]), 1e-6f);
}

TEST(SkidMarks, ALongSkidLeavesAContinuousStripThatIsGoneTwoSecondsLater) {
    SkidScene s;
    s.slide(4.f, 40);
    auto meshes = s.markMeshes();
    // Up to ten of the 40 steps may pass without a mark of their own.
    ASSERT_GE(meshes.size(), 30u);
    for (size_t i = 1; i < meshes.size(); ++i) {
        // Each mark is a quad whose corners 0 and 1 are its near edge and 3 and 2 its far edge.
        // Exact equality is asked for, because even a tiny difference means the corners were not
        // shared.
        EXPECT_EQ(meshes[i]->positions[0], meshes[i - 1]->positions[3]) << i;
        EXPECT_EQ(meshes[i]->positions[1], meshes[i - 1]->positions[2]) << i;
        EXPECT_GT(SkidScene::area(*meshes[i]), 1e-4f) << i;
    }
    // Marks fade as they age and none outlives 2 s of game time.
    float oldest = 0.f;
    for (auto& o : s.rt->objects())
        if (auto* d = o->getComponent<TimedRemoval>(); d && o->name() == "Mark") oldest = std::max(oldest, d->age());
    EXPECT_LE(oldest, SkidEffect::kMarkLifetime);
    // The cast drops any fraction of a step, and the two extra steps make up for it and leave room
    // for the removal itself.
    s.step(int(SkidEffect::kMarkLifetime / PhysicsScene::kDt) + 2);
    EXPECT_TRUE(s.markMeshes().empty());
    // The component's own count has to fall along with the objects, or it would go on counting
    // marks that are gone.
    EXPECT_EQ(s.marks->liveMarks(), 0u);
}

// Four sliding wheels are one vehicle skidding: a single voice, louder the
// harder the slide, silent soon after it ends.
TEST(SkidMarks, AVehicleHasOneSkidVoiceThatFollowsTheSlip) {
    SkidScene s;
    eng::SceneObject& sound = s.rt->createObject("Skid Sound");
    sound.setActive(false);
    // All four wheels get this one object as their skidClip, so counting this clip among those
    // playing tells whether they share a voice too.
    sound.addComponent<eng::AudioSource>()->clip = "Audio/skid";
    for (eng::PhysicsWheel* w : s.wheel) {
        auto* m = w->object().getComponent<SkidMarks>();
        // wheel[0] already has its component from the SkidScene constructor; a second one there
        // would skid twice.
        if (!m) m = w->object().addComponent<SkidMarks>();
        m->skidClip.reset(&sound);
    }
    auto& audio = s.rt->service<eng::Audio>();
    auto skidVoices = [&] {
        auto clips = audio.playingClips();
        return std::count(clips.begin(), clips.end(), std::string("Audio/skid"));
    };
    s.slide(2.5f, 30);
    EXPECT_EQ(skidVoices(), 1);
    auto* voice = s.truck->getComponent<SkidVoice>();
    ASSERT_NE(voice, nullptr);
    // Kept as a number because the same voice is read again after the harder slide, which must be
    // louder by more than 0.2.
    const float gentle = voice->volume();
    s.slide(6.f, 30);
    EXPECT_EQ(skidVoices(), 1);
    EXPECT_GT(voice->volume(), gentle + 0.2f);
    s.step(30);
    EXPECT_EQ(skidVoices(), 0);
}

// A wheel that rolls with the road skids neither at the start nor at speed;
// one locked under the brake or spinning under throttle does.
TEST(SkidMarks, SlipAlongTheTreadCountsOnlyPastItsThreshold) {
    struct Case {
        float forwardSlip;
        bool rearWheel, skids;
    };
    // The rear wheel skids from +2 upwards, with 2 itself included and 1.9 not. For the front
    // wheel the sign decides: -2.5 skids as a locked wheel, while +2.5 does not.
    const Case cases[] = {{0.2f, true, false},  {1.9f, true, false},  {2.f, true, true},
                          {-2.5f, false, true}, {2.5f, false, false}, {-0.5f, false, false}};
    SkidScene s;
    for (const Case& c : cases) {
        s.marks->rearWheel = c.rearWheel;
        eng::WheelHit hit;
        // The other fields of the hit keep their defaults, so the ratio under test comes from the
        // slip along the tread. A ratio of 1 is where a skid begins.
        hit.forwardSlip = c.forwardSlip;
        EXPECT_EQ(SkidProbe::ratio(*s.marks, hit) >= 1.f, c.skids) << c.forwardSlip << " rear " << c.rearWheel;
    }
}

struct DentScene : TrafficScene {
    CarDamage* damage = nullptr;
    eng::MeshHolder* holder = nullptr;
    eng::MeshCollider* collider = nullptr;
    explicit DentScene(bool withCollider = false) {
        spawnTruck();
        step(40);
        if (withCollider) {
            // The collision hull is a separate child from the visible shell, so the wall test can
            // tell a rebuilt collider from a dented picture.
            eng::SceneObject& hull = rt->createObject("Hull", truck);
            hull.addComponent<eng::MeshHolder>()->recipe = {{"shape", "box"}, {"size", {2, 1.2f, 4}}};
            collider = hull.addComponent<eng::MeshCollider>();
            collider->setConvex(true);
        }
        eng::SceneObject& shell = rt->createObject("Shell", truck);
        // With a height of 1 and a lift of 0.2 the top of the shell lies at 0.2 + 0.5 = 0.7 in the
        // truck's frame, which is the height the hand-made hits use.
        shell.transform().setLocalPosition({0, 0.2f, 0});
        holder = shell.addComponent<eng::MeshHolder>();
        holder->recipe = {{"shape", "box"}, {"size", {2, 1, 4}}, {"divisions", 8}};
        damage = truck->addComponent<CarDamage>();
        damage->DeformMeshes.emplace_back(holder);
        if (collider) damage->DeformColliders.emplace_back(collider);
        step();
    }
    // Compares vertices index by index, which holds as long as denting moves vertices without
    // adding or reordering them.
    float largestDent() const {
        float worst = 0.f;
        const auto& rest = damage->restVertices(0);
        const auto& now = holder->mesh()->positions;
        for (size_t k = 0; k < now.size(); ++k) worst = std::max(worst, glm::distance(rest[k], now[k]));
        return worst;
    }
    // Takes the point in the truck's frame and turns it into a world point, but passes the
    // velocity on unchanged. A null own collider stands for a contact that is not on a wheel.
    eng::Collision hit(const glm::vec3& localPoint, const glm::vec3& velocity, eng::Collider* own) const {
        eng::Collision c;
        c.relativeVelocity = velocity;
        c.contacts.push_back({.point = truck->transform().transformPoint(localPoint), .thisCollider = own});
        return c;
    }
};

TEST(CarDamage, NoVertexEndsFartherThanMaxDeformAfterAnyNumberOfHits) {
    DentScene s;
    s.damage->multiplier = 5.f;
    for (int i = 0; i < 200; ++i) {
        glm::vec3 at{s.rt->random().range(-1.f, 1.f), 0.7f, s.rt->random().range(-2.f, 2.f)};
        s.damage->onCollisionEnter(s.hit(at, s.rt->random().onUnitSphere() * 40.f, nullptr));
        // Checked after each hit, since a later one could push a vertex back and hide an
        // overshoot; the small margin is for rounding.
        ASSERT_LE(s.largestDent(), s.damage->maxDeform + 1e-5f) << "after hit " << i;
    }
    // Guards against an empty pass: the hits must come close to the limit for the upper bound to
    // mean anything.
    EXPECT_GT(s.largestDent(), s.damage->maxDeform * 0.9f);
}

TEST(CarDamage, WheelContactsAndSoftHitsNeverDent) {
    DentScene s;
    // The hits that must not dent come first, because after a real dent largestDent would no
    // longer be zero.
    s.damage->onCollisionEnter(s.hit({0, 0.7f, 2}, {0, 0, -0.99f}, nullptr));
    EXPECT_EQ(s.largestDent(), 0.f);
    EXPECT_TRUE(s.damage->sleeping());
    // Thirty times the speed that dents below, at the same point, so the wheel collider alone
    // makes the difference.
    s.damage->onCollisionEnter(s.hit({0, 0.7f, 2}, {0, 0, -30}, s.wheel[0]));
    EXPECT_EQ(s.largestDent(), 0.f);
    s.damage->onCollisionEnter(s.hit({0, 0.7f, 2}, {0, 0, -1.f}, nullptr));
    EXPECT_GT(s.largestDent(), 0.f) << "a hit of exactly minForce dents";
    // Landing on its wheels dents nothing either.
    DentScene drop;
    drop.truck->transform().setPosition({0, 3, 0});
    drop.step(80);
    EXPECT_EQ(drop.largestDent(), 0.f);
}

TEST(CarDamage, DrivingIntoAWallDentsTheFrontAndRebuildsTheCollider) {
    DentScene s(true);
    const auto before = s.collider->mesh();
    // Above the wheels: the body meets it first.
    s.box("Wall", {0, 2.2f, 12}, {8, 2, 1});
    s.cruise(12.f, 0.f, 150);
    EXPECT_GT(s.largestDent(), 0.05f);
    EXPECT_NE(s.collider->mesh(), before) << "the collision mesh was not rebuilt";
    // The dent is at the front, where the wall was met.
    const auto& rest = s.damage->restVertices(0);
    const auto& now = s.holder->mesh()->positions;
    for (size_t k = 0; k < now.size(); ++k)
        if (rest[k].z < 0.f) {
            // Vertices behind the middle must be untouched to the last bit, not merely nearly so.
            EXPECT_EQ(now[k], rest[k]) << k;
        }
}

TEST(Cargo, ALoadRestingOnTheRoadEndsTheLevelOneSecondIn) {
    TrafficScene s;
    // The road's top is at 0.25 + 0.25 = 0.5 and the load's underside at 1.0 - 0.5 = 0.5, so they
    // touch from the start and the second counts from about time zero.
    s.box("Road", {0, 0.25f, 30}, {10, 0.5f, 10});
    eng::SceneObject& load = s.box("Load", {0, 1.0f, 30}, {1, 1, 1});
    load.addComponent<eng::RigidBody>()->setMass(200);
    load.addComponent<Cargo>();
    double endedAt = -1;
    // endedAt stays at -1 until the end is seen. The scene name is tested before the HUD, so the
    // HUD is not read once the level is gone.
    for (int i = 0; i < 200 && endedAt < 0; ++i) {
        s.step();
        // The end loads "Game Over", which takes the HUD with the level.
        if (!s.rt->sceneName().empty() || !levelRunOf(*s.hud).running()) endedAt = s.rt->time().time;
    }
    EXPECT_NEAR(endedAt, 1.0, 0.06);
    EXPECT_EQ(s.store().get(key::GameOver), "Crash");
    EXPECT_EQ(s.store().get(key::Earning), 0);
}

} // namespace
