#include "support/PhysicsFixture.h"

#include "platform/core/DrawPoses.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.f / 60.f; // five frames to six fixed steps: one frame in six has no step

struct Sliding : PhysicsScene {
    eng::SceneObject* crate = nullptr;
    eng::SceneObject* child = nullptr;

    Sliding() {
        crate = &box("Crate", {0, 20, 0}, {1, 1, 1});
        auto* rb = crate->addComponent<eng::RigidBody>();
        rb->setUseGravity(false);
        rb->setVelocity({3.f, 0.f, 0.f});
        child = &rt->createObject("Lamp");
        child->transform().setParent(&crate->transform(), false);
        child->transform().setLocalPosition({0, 1, 0});
        step(5);
    }
    float drawnX(const eng::SceneObject& o) const { return rt->drawPoses().drawnPosition(o.transform()).x; }
};

TEST(DrawPoses, AMovingBodyIsDrawnFurtherOnEveryFrameThoughSomeFramesHaveNoStep) {
    Sliding s;
    float lastDrawn = s.drawnX(*s.crate);
    int framesWithoutStep = 0;
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 stepped = s.crate->transform().position();
        s.rt->frame(kFrame);
        if (s.crate->transform().position() == stepped) ++framesWithoutStep;
        const float drawn = s.drawnX(*s.crate);
        EXPECT_GT(drawn, lastDrawn + 0.02f) << "frame " << i;
        // Drawn between the last two steps: never ahead of the simulation.
        EXPECT_LE(drawn, s.crate->transform().position().x + 1e-4f) << "frame " << i;
        EXPECT_GE(drawn, s.crate->transform().position().x - 3.f * 0.02f - 1e-4f) << "frame " << i;
        // Its children move with it.
        EXPECT_NEAR(s.drawnX(*s.child) - s.child->transform().position().x, drawn - s.crate->transform().position().x,
                    1e-4f);
        lastDrawn = drawn;
    }
    EXPECT_GE(framesWithoutStep, 9);
}

TEST(DrawPoses, DrawingBetweenStepsLeavesTheSimulationAsItWas) {
    Sliding a, b;
    for (int i = 0; i < 60; ++i) a.rt->frame(kFrame);
    // The same time in whole steps, where nothing is ever drawn between two.
    for (int i = 0; i < 50; ++i) b.rt->frame(0.02f);
    EXPECT_NEAR(a.crate->transform().position().x, b.crate->transform().position().x, 1e-4f);
}

TEST(DrawPoses, ABodyAScriptMovedIsDrawnWhereItWasPut) {
    Sliding s;
    s.rt->frame(kFrame);
    s.crate->transform().setPosition({100.f, 20.f, 0.f});
    // Drawn from where it was put on, never somewhere on the way from where it was.
    for (float dt : {0.001f, kFrame}) {
        s.rt->frame(dt);
        EXPECT_NEAR(s.drawnX(*s.crate), s.crate->transform().position().x, 3.f * 0.02f + 1e-4f);
        EXPECT_GE(s.drawnX(*s.crate), 100.f);
    }
}

} // namespace
