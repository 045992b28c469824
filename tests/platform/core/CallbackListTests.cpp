/*
 * Checks which behaviour callbacks the frame loop delivers and in what order. Small behaviours
 * append a word to one shared vector when called; a test loads them from scene text, steps the
 * runtime and compares the vector with the expected sequence.
 */
#include "support/TestRuntime.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"

#include <gtest/gtest.h>

// The frame loop visits a behaviour only for the callbacks its class
// overrides: overrides in a base class, private ones and late ones all count.
namespace {
// Shared by both tests, so each one clears it before it loads anything.
std::vector<std::string> heard;
}

class LateOnly : public eng::Behaviour {
public:
    void lateUpdate() override { heard.push_back("late"); }
    static void describe(eng::TypeBuilder<LateOnly>&) {}
};
ENG_REGISTER_COMPONENT(LateOnly, "LateOnly");

class UpdatingBase : public eng::Behaviour {
public:
    void update() override { heard.push_back("base.update"); }
};
// Overrides no callback itself; its update comes from a base that is not registered as a
// component.
class FromBase : public UpdatingBase {
public:
    static void describe(eng::TypeBuilder<FromBase>&) {}
};
ENG_REGISTER_COMPONENT(FromBase, "FromBase");

class PrivateOverride : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<PrivateOverride>&) {}

private:
    void fixedUpdate() override { heard.push_back("fixed"); }
    void onScreenDraw() override { heard.push_back("draw"); }
};
ENG_REGISTER_COMPONENT(PrivateOverride, "PrivateOverride");

TEST(CallbackLists, EveryOverriddenCallbackIsCalled) {
    heard.clear();
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[{"name":"o","components":[{"type":"LateOnly"},
        {"type":"FromBase"},{"type":"PrivateOverride"}]}]})",
                                 "T"));
    rt->frame(0.02f);
    // The first frame is thrown away: no behaviour has started when its fixed step runs, so
    // "fixed" would be missing from it.
    heard.clear();
    rt->frame(0.02f);
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed", "base.update", "late", "draw"}));
}

TEST(CallbackLists, BehaviourEnabledLaterStartsThen) {
    heard.clear();
    auto rt = testing_support::makeTestRuntime();
    ASSERT_TRUE(rt->loadFromText("t", R"({"objects":[{"name":"o","components":[{"type":"FromBase"}]}]})", "T"));
    auto* b = rt->find("o")->getComponent<FromBase>();
    b->enabled = false;
    testing_support::runFrames(*rt, 3);
    EXPECT_FALSE(b->started());
    b->enabled = true;
    rt->frame(1.f / 60.f);
    EXPECT_TRUE(b->started());
    // Nothing has cleared the list since the test began, so the single entry also shows that the
    // three disabled frames ran no update.
    EXPECT_EQ(heard, std::vector<std::string>{"base.update"});
}
