/*
 * Checks the easing curves against known points, then runs the tween service on a small scene. A
 * fixture test starts tweens through the service, steps the runtime with runFrames at 60 frames to
 * the second, and reads the result from the objects' transforms. Completion calls are read back
 * from the list a TweenProbe component keeps. Tests count frames instead of waiting, so the frame
 * numbers below are times: 30 frames are half a second.
 */
#include "support/TestRuntime.h"
#include "support/TweenProbe.h"

#include "platform/core/Runtime.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>

// The string is the component type that the scene text in SetUp asks for, so the two must stay the
// same.
ENG_REGISTER_COMPONENT(TweenProbe, "TweenProbe");

using eng::Ease;
using testing_support::runFrames;

namespace {

TEST(Ease, CurvesAtKnownPoints) {
    struct Case {
        Ease curve;
        float t, want;
    };
    // Reference values of the standard curves.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397461f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InBack, 0.2f, -0.0464513f},
        {Ease::OutBack, 0.8f, 1.0464513f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InOutElastic, 0.75f, 0.9880306f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    // The tolerance covers the rounded reference values. InOutQuad at 0.25, for instance, is still
    // in its first half: 2 * 0.25 * 0.25 = 0.125.
    for (const Case& c : cases)
        EXPECT_NEAR(eng::ease(c.curve, c.t), c.want, 2e-5f) << eng::easeName(c.curve) << " at " << c.t;
    // Walks the enum by number, so InOutBounce has to stay the last value and the numbers must
    // have no gaps; a curve added behind it would not be reached.
    for (int i = 0; i <= int(Ease::InOutBounce); ++i) {
        // The ends are compared exactly, without a tolerance. The usual InExpo formula, 2^(10t -
        // 10), gives about 0.001 at t = 0, so such a curve needs its ends handled apart for a
        // tween to start and land on its exact values.
        EXPECT_EQ(eng::ease(Ease(i), 0.f), 0.f) << eng::easeName(Ease(i));
        EXPECT_EQ(eng::ease(Ease(i), 1.f), 1.f) << eng::easeName(Ease(i));
        EXPECT_EQ(eng::easeFromName(eng::easeName(Ease(i))), Ease(i));
    }
    EXPECT_EQ(eng::easeFromName("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(eng::easeFromName("linear"), Ease::Linear);
    EXPECT_FALSE(eng::easeFromName("easeSideways"));
}

// googletest builds a new fixture for each test, so no tween, scene or recorded call carries over
// from one test to the next.
class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        // The numbers matter to the tests: box starts at (1, 2, 3), and kid, at local (1, 1, 1)
        // under a parent at x = 10, has a world x of 11. If the load fails, the assertion also
        // keeps the test body from running.
        ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[
            {"name":"box","position":[1,2,3],"components":[{"type":"TweenProbe"}]},
            {"name":"parent","position":[10,0,0],"children":[{"name":"kid","position":[1,1,1]}]},
            {"name":"listener","components":[{"type":"TweenProbe"}]}]})",
                                     "T"));
        box = rt->find("box");
    }
    // Must stay above tweens: members are initialised in the order of their declaration, and
    // tweens is taken from this runtime.
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::TweenSystem& tweens = rt->service<eng::TweenSystem>();
    eng::SceneObject* box = nullptr;
    // Returns the probe's own list, not a copy. The object must exist and carry a TweenProbe,
    // which in this scene means box or listener.
    std::vector<std::string>& calls(const char* name) { return rt->find(name)->getComponent<TweenProbe>()->calls; }
};

TEST_F(Tweens, MovesOnlyTheNamedAxesAfterTheDelayAndCallsOnCompletion) {
    // With x alone given, y and z must stay free for others to write while the tween runs. The
    // delay fills frames 1 to 60 and the movement frames 61 to 120.
    tweens.moveTo(*box, {.x = 0.f},
                  {.time = 1.f,
                   .delay = 1.f,
                   .ease = Ease::Linear,
                   .onComplete = "done",
                   .onCompleteTarget = rt->find("listener")});
    runFrames(*rt, 59);
    EXPECT_FLOAT_EQ(box->transform().position().x, 1.f); // still waiting
    box->transform().setPosition({2.f, 5.f, 6.f});       // the start is taken when the delay is over
    runFrames(*rt, 31);
    // Frame 90 is halfway through the movement. From the new start of 2 that gives x = 1; a start
    // remembered from the moveTo call would have given 0.5.
    EXPECT_NEAR(box->transform().position().x, 1.f, 1e-4f);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.f);
    EXPECT_FLOAT_EQ(box->transform().position().z, 6.f);
    EXPECT_TRUE(calls("listener").empty());
    runFrames(*rt, 30);
    EXPECT_FLOAT_EQ(box->transform().position().x, 0.f);
    EXPECT_EQ(calls("listener"), std::vector<std::string>{"done"});
    EXPECT_TRUE(calls("box").empty());
    // Another second shows that the completion call is made once and the finished tween is
    // dropped.
    runFrames(*rt, 60);
    EXPECT_EQ(calls("listener").size(), 1u);
    EXPECT_FALSE(tweens.isTweening(*box));
}

TEST_F(Tweens, LocalMoveAndScale) {
    auto* kid = rt->find("parent/kid");
    // Both curves leave the range between start and target on their way, OutBack past the end and
    // InBack behind the start, so the exact checks below show that the last frame sets the target
    // itself.
    tweens.moveTo(*kid, {.y = 3.f}, {.time = 0.5f, .ease = Ease::OutBack, .local = true});
    tweens.scaleTo(*kid, {0.2f, 0.2f}, {.time = 0.5f, .ease = Ease::InBack, .onComplete = "done"});
    runFrames(*rt, 30);
    EXPECT_FLOAT_EQ(kid->transform().localPosition().y, 3.f);
    // The parent's 10 plus the untouched local x of 1: the local move changed y alone.
    EXPECT_FLOAT_EQ(kid->transform().position().x, 11.f);
    // Scaling to two components leaves z at 1.
    EXPECT_EQ(kid->transform().localScale(), glm::vec3(0.2f, 0.2f, 1.f));
}

TEST_F(Tweens, PingPongGoesThereAndBackForever) {
    tweens.moveTo(*box, {.y = 4.f}, {.time = 0.5f, .ease = Ease::Linear, .loop = eng::LoopType::PingPong});
    // Frames since the previous entry, and y after them. A leg from 2 to 4 takes 30 frames, so 15
    // frames is half a leg: up through 3 to 4, back through 3 to 2, and up again.
    const std::pair<int, float> expected[] = {{15, 3.f}, {15, 4.f}, {15, 3.f}, {15, 2.f}, {15, 3.f}, {15, 4.f}};
    for (auto [frames, y] : expected) {
        runFrames(*rt, frames);
        EXPECT_NEAR(box->transform().position().y, y, 1e-3f) << "at frame " << rt->time().frameCount;
    }
    runFrames(*rt, 600);
    EXPECT_TRUE(tweens.isTweening(*box));
}

TEST_F(Tweens, LoopRestartsFromTheStart) {
    tweens.moveTo(*box, {.x = 3.f}, {.time = 1.f, .ease = Ease::Linear, .loop = eng::LoopType::Loop});
    // One whole pass and half of the second, which sets out from x = 1 again: 1 + 2 * 0.5 = 2.
    runFrames(*rt, 90);
    EXPECT_NEAR(box->transform().position().x, 2.f, 1e-3f);
}

TEST_F(Tweens, TimeScaleZeroHoldsThem) {
    tweens.moveTo(*box, {.x = 0.f}, {.time = 1.f, .ease = Ease::Linear, .onComplete = "done"});
    runFrames(*rt, 30);
    rt->time().timeScale = 0.f;
    // Ten seconds of frames pass while game time stands still at the tween's halfway point. The 30
    // frames after the scale is restored are then just enough to finish it.
    runFrames(*rt, 600);
    EXPECT_NEAR(box->transform().position().x, 0.5f, 1e-4f);
    EXPECT_TRUE(calls("box").empty());
    rt->time().timeScale = 1.f;
    runFrames(*rt, 30);
    EXPECT_EQ(calls("box").size(), 1u);
}

TEST_F(Tweens, ChainedDelayedTweensEachStartWhereTheLastLeft) {
    // Four scale tweens on one object, as a blinking counter does.
    const float to[] = {0.2f, 0.1f, 0.2f, 0.1f};
    // All four are created at once on the same axes, with delays of 0, 18, 36 and 54 frames. A
    // waiting tween must therefore not take the axes from the running one before its own delay is
    // over.
    for (int i = 0; i < 4; ++i)
        tweens.scaleTo(
            *box, {to[i], to[i]},
            {.time = 0.3f, .delay = 0.3f * float(i), .ease = Ease::InBack, .onComplete = i == 3 ? "done" : ""});
    runFrames(*rt, 18);
    EXPECT_NEAR(box->transform().localScale().x, 0.2f, 1e-4f);
    runFrames(*rt, 18);
    EXPECT_NEAR(box->transform().localScale().x, 0.1f, 1e-4f);
    // Frame 72, the end of the fourth tween, the one given "done".
    runFrames(*rt, 36);
    EXPECT_NEAR(box->transform().localScale().x, 0.1f, 1e-4f);
    EXPECT_EQ(calls("box").size(), 1u);
}

TEST_F(Tweens, NewestTweenOfAnAxisWinsIt) {
    tweens.moveTo(*box, {.x = 10.f}, {.time = 2.f, .ease = Ease::Linear, .onComplete = "done"});
    runFrames(*rt, 30);
    // By now the first tween has brought x to 1 + 9 * 0.25 = 3.25. It would end at 10 in frame
    // 120, well inside the 210 frames run here, so finding x at -5 afterwards shows that it did
    // not resume when the second one ended.
    tweens.moveTo(*box, {.x = -5.f}, {.time = 0.5f, .ease = Ease::Linear});
    runFrames(*rt, 180);
    EXPECT_FLOAT_EQ(box->transform().position().x, -5.f);
    EXPECT_TRUE(calls("box").empty()); // the replaced tween never completes
}

TEST_F(Tweens, DestroyedObjectEndsItsTweensSilently) {
    tweens.moveTo(*box, {.x = 0}, {.time = 1, .delay = 0, .ease = Ease::OutBack, .onComplete = "done"});
    // Moves an object that lives on but reports to the one destroyed below, so losing the target
    // of the call is covered as well as losing the moved object.
    tweens.moveTo(*rt->find("parent"), {.x = 0.f}, {.time = 1.f, .onComplete = "done", .onCompleteTarget = box});
    rt->destroy(box);
    // Cleared after the destroy, so that what is left in the log comes from the frames in which
    // the tweens lose their objects.
    rt->log().clearRecent();
    runFrames(*rt, 120);
    EXPECT_EQ(tweens.running(), 0u);
    for (auto& line : rt->log().recent()) ADD_FAILURE() << line.text;
}

TEST_F(Tweens, StopAllOfAnObject) {
    tweens.moveTo(*box, {.x = 0.f}, {.time = 1.f, .onComplete = "done"});
    tweens.scaleTo(*box, {2.f, 2.f, 2.f}, {.time = 1.f});
    runFrames(*rt, 10);
    tweens.stopAll(*box);
    glm::vec3 p = box->transform().position();
    // The stopped tweens had 50 frames left, so 100 would show one that had only been paused or
    // whose call was still to come.
    runFrames(*rt, 100);
    EXPECT_EQ(box->transform().position(), p);
    EXPECT_TRUE(calls("box").empty());
}

} // namespace
