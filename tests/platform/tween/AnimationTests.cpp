/*
 * Drives the Animation component through whole runtime frames and checks what reaches the scene. A
 * JSON scene supplies clips whose curves change child objects and whose events call a probe
 * component, which logs each call with its frame number. The tests then compare that log, along
 * with the animated values, against frame counts worked out from steps of 1/60 s.
 */
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/tween/Animation.h"

#include <gtest/gtest.h>

using testing_support::runFrames;

// Records animation events and takes a colour, as a sprite does.
class AnimProbe : public eng::Behaviour {
public:
    std::vector<std::string> calls;
    glm::vec4 color{1.f};
    void say(const std::string& text) { calls.push_back(text + "@" + std::to_string(time().frameCount)); }
    // The scene text reaches these members by name: a curve's "property" names the field and an
    // event's "call" names the op, so renaming either here means changing kScene too.
    static void describe(eng::TypeBuilder<AnimProbe>& t) {
        t.field("color", &AnimProbe::color).op("say", &AnimProbe::say);
    }
};
ENG_REGISTER_COMPONENT(AnimProbe, "AnimProbe");

namespace {

// Event times sit between frame steps so rounding can't move them: 0.49 lies between 29/60 (0.483)
// and 30/60 (0.5), so it fires on frame 30.
const char* kScene = R"({"objects":[{"name":"bar","components":[{"type":"AnimProbe"},
  {"type":"Animation","clip":"fill","clips":[
    {"name":"fill","curves":[
       {"path":"fill","property":"localScale.x","keys":[[0,0],[1,1]]},
       {"path":"fill","property":"color","keys":[[0,[1,0,0,1]],[1,[0,0,1,0]]]},
       {"path":"glow","property":"active","keys":[[0,false],[0.5,true]]}],
     "events":[{"time":0,"call":"say","argument":"begin"},{"time":0.49,"call":"say","argument":"half"},
               {"time":1,"call":"say","argument":"end"}]},
    {"name":"blink","wrap":"loop","length":0.51,
     "events":[{"time":0,"call":"say","argument":"on"},{"time":0.26,"call":"say","argument":"off"}]}]}],
  "children":[{"name":"fill","components":[{"type":"AnimProbe"}]},{"name":"glow"}]}]})";

class Animations : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assert here makes gtest skip the test body, which would otherwise use null
        // pointers.
        ASSERT_TRUE(rt->loadFromText("anim.json", kScene, "Anim"));
        bar = rt->find("bar");
        anim = bar->getComponent<eng::Animation>();
        probe = bar->getComponent<AnimProbe>();
    }
    std::unique_ptr<eng::Runtime> rt = testing_support::makeTestRuntime();
    eng::SceneObject* bar = nullptr;
    eng::Animation* anim = nullptr;
    AnimProbe* probe = nullptr;
};

TEST_F(Animations, PlaysItsClipAndCallsEventsOnGameTime) {
    rt->frame(1.f / 60.f); // starts, plays "fill" and fires its events at 0
    EXPECT_EQ(probe->calls, std::vector<std::string>{"begin@1"});
    runFrames(*rt, 29);
    EXPECT_EQ(probe->calls.back(), "half@30");
    auto* fill = rt->findAny("bar/fill");
    EXPECT_NEAR(fill->transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(fill->getComponent<AnimProbe>()->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(fill->getComponent<AnimProbe>()->color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(rt->findAny("bar/glow")->activeSelf());

    // Frames still count while game time stands still: 30 + 120 paused + 30 more gives "end@180",
    // though the clip has run for only 1 s.
    rt->time().timeScale = 0.f;
    runFrames(*rt, 120);
    EXPECT_EQ(probe->calls.size(), 2u);
    EXPECT_TRUE(anim->isPlaying("fill"));
    rt->time().timeScale = 1.f;
    runFrames(*rt, 30);
    EXPECT_EQ(probe->calls.back(), "end@180");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(fill->transform().localScale().x, 1.f);
    runFrames(*rt, 60);
    EXPECT_EQ(probe->calls.size(), 3u);
}

TEST_F(Animations, LoopingClipFiresItsEventsEveryPass) {
    rt->frame(1.f / 60.f);
    // Drops "begin@1", which "fill" logged on the first frame.
    probe->calls.clear();
    ASSERT_TRUE(bar->sendMessage("play", "blink"));
    runFrames(*rt, 65); // two passes of 0.51 s
    // Playback starts after frame 1, so frame n is at (n-1)/60 s. "off" at 0.26 s needs 16 steps,
    // hence frame 17; the wrap at 0.51 s needs 31, hence frame 32.
    std::vector<std::string> want = {"on@2", "off@17", "on@32", "off@48", "on@63"};
    EXPECT_EQ(probe->calls, want);
    anim->stop();
    runFrames(*rt, 60);
    EXPECT_EQ(probe->calls.size(), want.size());
}

TEST_F(Animations, UnknownClipIsReportedAndPlaysNothing) {
    rt->frame(1.f / 60.f);
    EXPECT_FALSE(anim->play("nope"));
    EXPECT_TRUE(rt->log().contains("no animation clip 'nope' on 'bar'"));
    // A failed play leaves the current clip running.
    EXPECT_TRUE(anim->isPlaying("fill"));
}

TEST(AnimationClips, BadClipGivesOneClearError) {
    auto rt = testing_support::makeTestRuntime();
    EXPECT_FALSE(rt->loadFromText("bad.json", R"({"objects":[{"name":"o","components":[{"type":"Animation",
        "clips":[{"name":"c","curves":[{"property":"rotation","keys":[[0,1]]}]}]}]}]})",
                                  "Bad"));
    EXPECT_NE(rt->lastError().find("bad.json: object 'o', field 'clips': unknown property 'rotation'"),
              std::string::npos)
        << rt->lastError();
}

} // namespace
