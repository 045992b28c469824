#include "support/LevelRunOf.h"
#include "support/TestRuntime.h"

#include "cameras/CameraShake.h"
#include "cameras/SmoothFollowLevel.h"
#include "level/LevelHud.h"
#include "platform/core/Runtime.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using testing_support::makeTestRuntime;

namespace {

class FollowCamera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rt->loadNow("Level1CameraFixture"));
        cam = rt->find("Main Camera");
        follow = cam->getComponent<SmoothFollowLevel>();
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        truck = rt->find("Truck");
    }
    eng::Store& store() { return rt->service<eng::Store>(); }
    void frame() { rt->frame(1.f / 60.f); }
    // Through the look at the load: the last frame run was the first of the follow view.
    void skipIntro() {
        for (int i = 0; i < 600 && store().get(key::selection) != 1; ++i) frame();
        ASSERT_EQ(store().get(key::selection), 1) << "the intro never ended";
    }
    // Camera pose relative to the truck: horizontal distance behind it along its
    // heading turned by side degrees, and height above it.
    glm::vec3 offsetFromTruck() const { return cam->transform().position() - truck->transform().position(); }

    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();
    eng::SceneObject* cam = nullptr;
    eng::SceneObject* truck = nullptr;
    SmoothFollowLevel* follow = nullptr;
    LevelHud* hud = nullptr;
};

TEST_F(FollowCamera, IntroShowsTheLoadForItsTimeThenHandsOverControl) {
    frame();
    // Intro frame: the camera looked at the load and halted the level.
    EXPECT_EQ(follow->target.get(), rt->find("Cargo"));
    EXPECT_EQ(store().get(key::targetfirst), 1);
    EXPECT_TRUE(levelRunOf(*hud).halted());
    EXPECT_EQ(store().get(key::selection), 0);
    glm::vec3 toLoad = glm::normalize(rt->find("Cargo")->transform().position() - cam->transform().position());
    EXPECT_GT(glm::dot(toLoad, cam->transform().forward()), 0.999f);
    EXPECT_FLOAT_EQ(follow->distance, 35.f);
    EXPECT_FLOAT_EQ(follow->height, 10.f);
    EXPECT_FLOAT_EQ(follow->side, -0.5f);

    // The look lasts its seconds, circling the load half a degree a frame, and only then hands over.
    const int introFrames = int(std::lround(follow->introSeconds * 60.f));
    for (int i = 1; i < introFrames - 1; ++i) frame();
    EXPECT_EQ(store().get(key::selectionOn), 1);
    EXPECT_EQ(store().get(key::selection), 0);
    EXPECT_TRUE(levelRunOf(*hud).halted());
    EXPECT_NEAR(follow->side, -0.5f * float(introFrames - 1), 1e-3f);
    for (int i = 0; i < 2 && store().get(key::selectionOn) == 1; ++i) frame();
    EXPECT_EQ(store().get(key::selectionOn), 0);
    EXPECT_EQ(store().get(key::selection), 1);
    EXPECT_EQ(store().get(key::cam), 0);
    EXPECT_EQ(store().get(key::hornStart), 1);
    EXPECT_EQ(store().get(key::help), 1);
    EXPECT_FALSE(levelRunOf(*hud).halted());
    EXPECT_EQ(follow->target.get(), truck);
    // One routine ended the intro; none is left to rewrite the keys later.
    store().set(key::cam, 2);
    frame();
    EXPECT_EQ(store().get(key::cam), 2);
}

TEST_F(FollowCamera, ViewsByCamKeyApplyFromTheNextFrameWithoutSmoothing) {
    skipIntro(); // follow view, view 0 set for the next frame
    struct Case {
        int cam;
        float side, distance, height;
    };
    // The truck heads along +x (90 degrees).
    const Case cases[] = {{0, 0, 15, 6}, {1, -70, 15, 6}, {2, 70, 15, 6}, {3, 0, 1, 24}, {0, 0, 15, 6}};
    for (const Case& c : cases) {
        store().set(key::cam, c.cam);
        frame(); // the view parameters change after this frame's placement
        frame();
        glm::vec3 off = offsetFromTruck();
        float heading = glm::radians(90.f + c.side);
        glm::vec3 want = -glm::vec3(std::sin(heading), 0.f, std::cos(heading)) * c.distance;
        want.y = c.height;
        EXPECT_NEAR(off.x, want.x, 1e-3f) << "cam " << c.cam;
        EXPECT_NEAR(off.y, want.y, 1e-3f) << "cam " << c.cam;
        EXPECT_NEAR(off.z, want.z, 1e-3f) << "cam " << c.cam;
    }
}

TEST_F(FollowCamera, EventViewAndUnknownViewsKeepTheLastView) {
    skipIntro();
    store().set(key::cam, 2);
    frame();
    frame();
    glm::vec3 before = offsetFromTruck();
    for (int cam : {4, 7, -1}) {
        store().set(key::cam, cam);
        frame();
        frame();
        glm::vec3 off = offsetFromTruck();
        EXPECT_NEAR(glm::distance(off, before), 0.f, 1e-3f) << "cam " << cam;
        EXPECT_FLOAT_EQ(follow->side, 70.f);
    }
}

TEST_F(FollowCamera, WithoutATruckTheFollowViewMovesNothing) {
    skipIntro();
    truck->setActive(false);
    glm::vec3 at = cam->transform().position();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(cam->transform().position(), at);
    EXPECT_FALSE(levelRunOf(*hud).halted());
}

TEST_F(FollowCamera, TheFinishShowsTheLoadAgainForTheIntrosTime) {
    skipIntro();
    store().set(key::selectionOn, 1); // what the truck writes at the finish
    store().set(key::selection, 0);
    frame();
    EXPECT_EQ(follow->target.get(), rt->find("Cargo"));
    EXPECT_TRUE(levelRunOf(*hud).halted());
    // Two seconds on, when the truck hands the finish to the run, the camera still looks at the load.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(follow->target.get(), rt->find("Cargo"));
    skipIntro();
    EXPECT_EQ(follow->target.get(), truck);
}

TEST_F(FollowCamera, ShakeAfterACrashStaysNearThePlacedCamera) {
    skipIntro();
    for (int i = 0; i < 3; ++i) frame(); // the follow view settles
    auto* shake = cam->getComponent<CameraShake>();
    glm::vec3 placed = cam->transform().position();
    store().set(key::shake, 1);
    frame();
    EXPECT_FLOAT_EQ(shake->shake_intensity, 0.1f - 0.002f);
    glm::vec3 now = cam->transform().position();
    EXPECT_NE(now, placed);
    EXPECT_LE(glm::distance(now, placed), 0.1f + 1e-4f);
    EXPECT_NEAR(glm::length(cam->transform().rotation()), 1.f, 1e-4f);
    store().set(key::shake, 0);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_LE(shake->shake_intensity, 0.f); // the shake dies away once the key is clear
}

} // namespace
