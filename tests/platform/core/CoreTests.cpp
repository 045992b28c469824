/*
 * Loads small scenes from JSON text into a runtime, advances it by chosen frame times and checks
 * what the scene then holds. Callback order is observed through a journal: probe components append
 * "label.callback" strings to a vector that the fixture owns and publishes through a static
 * pointer. Frame counts are worked out from game time, so each timing check brackets a deadline
 * from both sides. Deferred work, such as scene requests and destruction, is checked both before
 * and after the frame that carries it out.
 */
#include "support/CoreProbe.h"
#include "support/TestRuntime.h"

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using testing_support::makeTestRuntime;
using testing_support::runFrames;

// Shared by every probe in the process. It stays null except while a Core test is running, so the
// entries of one test cannot land in the vector of another.
std::vector<std::string>* CoreProbe::journal = nullptr;
ENG_REGISTER_COMPONENT(CoreProbe, "CoreProbe");

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty journal and
// its own runtime.
class Core : public ::testing::Test {
protected:
    void SetUp() override { CoreProbe::journal = &journal; }
    // TearDown runs before the fixture's members are destroyed, so the pointer is already null
    // when the runtime goes and no longer refers to the vector.
    void TearDown() override { CoreProbe::journal = nullptr; }
    std::vector<std::string> journal;
    std::unique_ptr<eng::Runtime> rt = makeTestRuntime();

    // The first argument is the file name that load errors begin with, which is why the expected
    // messages further down start with "test.json".
    bool load(const std::string& text) { return rt->loadFromText("test.json", text, "Test"); }
};

// Each phase runs over all objects in scene order before the next phase begins: both awakes, then
// both starts, and so on.
TEST_F(Core, FrameOrderAwakeStartUpdateLateAndFixedSteps) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"a","components":[{"type":"CoreProbe","label":"a"}]},
                                     {"name":"b","components":[{"type":"CoreProbe","label":"b"}]}]})"));
    rt->frame(0.02f);
    std::vector<std::string> want = {"a.awake",  "b.awake",  "a.start",      "b.start",
                                     "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"};
    // The first frame runs no fixed update: no behaviour had started when the step ran.
    EXPECT_EQ(journal, want);
    // Dropping the first frame's entries lets the second list be compared whole, so an extra awake
    // or start would also fail.
    journal.clear();
    rt->frame(0.04f); // two fixed steps owed
    // With a step of 0.02 s, 0.04 s owes two steps. Each step visits a and then b before the next
    // step begins, and both steps come before the single update.
    want = {"a.fixedUpdate", "b.fixedUpdate", "a.fixedUpdate", "b.fixedUpdate",
            "a.update",      "b.update",      "a.lateUpdate",  "b.lateUpdate"};
    EXPECT_EQ(journal, want);
}

// A 5 s frame is cut to a third of a second. The later 0.1 s frame is under that cap, so the
// unscaled time shows it in full while scale 0 makes the scaled time zero.
TEST_F(Core, FrameTimeIsCappedAndScaled) {
    ASSERT_TRUE(load(R"({"objects":[]})"));
    rt->frame(5.f);
    EXPECT_FLOAT_EQ(rt->time().deltaTime, 1.f / 3.f);
    rt->time().timeScale = 0.f;
    rt->frame(0.1f);
    EXPECT_FLOAT_EQ(rt->time().deltaTime, 0.f);
    EXPECT_FLOAT_EQ(rt->time().unscaledDeltaTime, 0.1f);
}

// Awake still comes under an inactive parent, but start and the updates do not. Start is held back
// until the object becomes active, and then comes first in the next frame.
TEST_F(Core, InactiveObjectsAndTheirChildrenGetNoCallbacks) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"p","active":false,
        "children":[{"name":"c","components":[{"type":"CoreProbe","label":"c"}]}]}]})"));
    runFrames(*rt, 3);
    EXPECT_EQ(journal, std::vector<std::string>{"c.awake"});
    // The lookup goes through findAny because p is inactive here. Once it is active, find by path
    // and findAny by name must give the same child.
    rt->findAny("p")->setActive(true);
    journal.clear();
    rt->frame(1.f / 60.f);
    EXPECT_EQ(journal.front(), "c.start");
    EXPECT_EQ(rt->find("p/c"), rt->findAny("c"));
}

// A request only records a name, and the load happens inside the next frame. A second request
// replaces the first, so CoreSceneA is not what ends up loaded.
TEST_F(Core, LastSceneLoadRequestOfAFrameWins) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"x"}]})"));
    rt->requestLoad("CoreSceneA");
    rt->requestLoad("CoreSceneB");
    EXPECT_NE(rt->find("x"), nullptr); // the rest of the frame still sees the old scene
    rt->frame(1.f / 60.f);
    EXPECT_EQ(rt->sceneName(), "CoreSceneB");
    EXPECT_EQ(rt->find("x"), nullptr);
    EXPECT_NE(rt->find("fromB"), nullptr);
}

// A scene whose files are still arriving waits, pending, while the current
// scene runs on; it loads on the first frame its files are there.
TEST_F(Core, ASceneLoadWaitsUntilItsFilesAreReady) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"x"}]})"));
    bool ready = false;
    std::vector<std::string> asked;
    // The hook captures locals by reference, so no frame may run on this runtime after the test
    // body returns.
    rt->sceneReady = [&](const std::string& name) {
        asked.push_back(name);
        return ready;
    };
    rt->requestLoad("CoreSceneB");
    runFrames(*rt, 3);
    EXPECT_NE(rt->find("x"), nullptr);
    EXPECT_EQ(rt->pendingLoad(), "CoreSceneB");
    // Three frames give exactly three questions: the hook is asked once per frame while the load
    // is pending, and about the same scene each time.
    EXPECT_EQ(asked, std::vector<std::string>(3, "CoreSceneB"));
    ready = true;
    rt->frame(1.f / 60.f);
    EXPECT_EQ(rt->sceneName(), "CoreSceneB");
    EXPECT_TRUE(rt->pendingLoad().empty());
}

// Waits count scaled time. At scale 1, 2 s is 120 frames of 1/60 s; at scale 0.1 it is 20 real
// seconds, or 1200 frames. Each case stops one frame short and then runs two more, which leaves a
// frame of room for rounding in the summed frame times.
TEST_F(Core, RoutinesAndDelayedCallsRunOnGameTime) {
    struct Case {
        float scale, wait;
        int framesBefore; // frames of 1/60 s after which the wait has not yet ended
    };
    for (Case c : {Case{1.f, 2.f, 119}, Case{0.1f, 2.f, 1199}}) {
        // A separate runtime for each case keeps the time scale and the probe's count from
        // carrying over.
        auto r = makeTestRuntime();
        r->loadFromText("t", R"({"objects":[{"name":"o","components":[{"type":"CoreProbe"}]}]})", "T");
        r->time().timeScale = c.scale;
        auto* probe = r->find("o")->getComponent<CoreProbe>();
        bool fired = false;
        // The flag comes in as a parameter, not a capture: a coroutine copies its parameters into
        // its own frame, while captures stay in the closure object and would be lost with it.
        auto routine = [](bool* flag, float s) -> eng::Routine {
            co_await eng::WaitSeconds{s};
            *flag = true;
        };
        probe->startRoutine("wait", routine(&fired, c.wait));
        probe->invoke("bump", c.wait);
        runFrames(*r, c.framesBefore);
        EXPECT_FALSE(fired) << "scale " << c.scale;
        EXPECT_EQ(probe->count, 0);
        runFrames(*r, 2);
        EXPECT_TRUE(fired) << "scale " << c.scale;
        EXPECT_EQ(probe->count, 1);
    }
}

// 600 frames are 10 real seconds, far beyond the 0.5 s delay, yet no game time passes and the call
// stays due.
TEST_F(Core, NothingOwedToGameTimeMovesAtTimeScaleZero) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"o","components":[{"type":"CoreProbe"}]}]})"));
    auto* probe = rt->find("o")->getComponent<CoreProbe>();
    probe->invoke("bump", 0.5f);
    rt->time().timeScale = 0.f;
    runFrames(*rt, 600);
    EXPECT_EQ(probe->count, 0);
    journal.clear();
    // Unscaled, 0.1 s would owe five fixed steps. The journal is cleared first so that only this
    // frame is counted.
    rt->frame(0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.fixedUpdate"), 0);
}

TEST_F(Core, StoppedRoutineDoesNotResume) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"o","components":[{"type":"CoreProbe"}]}]})"));
    auto* probe = rt->find("o")->getComponent<CoreProbe>();
    int steps = 0;
    auto routine = [](int* n) -> eng::Routine {
        for (;;) {
            ++*n;
            co_await eng::NextFrame{};
        }
    };
    // The counter shows each resume: 1 from the immediate start, then one per frame up to 4. After
    // the stop, three more frames leave it at 4.
    probe->startRoutine("loop", routine(&steps));
    EXPECT_EQ(steps, 1); // runs at once up to its first wait
    runFrames(*rt, 3);
    EXPECT_EQ(steps, 4);
    probe->stopRoutine("loop");
    runFrames(*rt, 3);
    EXPECT_EQ(steps, 4);
}

TEST_F(Core, DestroyHappensAtEndOfFrameOrAfterDelay) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"a"},{"name":"b"}]})"));
    // ObjectRef turns false once its object is destroyed, which a raw pointer could not show.
    eng::ObjectRef a(rt->find("a")), b(rt->find("b"));
    rt->destroy(a.get());
    EXPECT_TRUE(a); // still there until the frame ends
    rt->destroy(b.get(), 4.f);
    rt->frame(1.f / 60.f);
    EXPECT_FALSE(a);
    // The 4 s delay is 240 frames. One frame plus 230 makes 231, still short of it; 15 more make
    // 246, past it.
    runFrames(*rt, 230);
    EXPECT_TRUE(b);
    runFrames(*rt, 15);
    EXPECT_FALSE(b);
}

// References that point inside the copied tree are redirected to the copy's own objects, while
// those that point outside keep their target. So "t" and "t/child" resolve within the clone and
// "other" stays the scene's object.
TEST_F(Core, InstantiateCopiesComponentsChildrenAndInnerReferences) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"t","components":[{"type":"CoreProbe","label":"t","count":3,
        "target":"t/child","targets":["t","other"]}],"children":[{"name":"child"}]},{"name":"other"}]})"));
    auto* copy = rt->instantiate(*rt->find("t"));
    auto* p = copy->getComponent<CoreProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(copy->name(), "t(Clone)");
    ASSERT_EQ(copy->transform().childCount(), 1u);
    EXPECT_EQ(p->target.get(), &copy->transform().child(0)->object());
    EXPECT_EQ(p->targets[0].get(), copy);
    EXPECT_EQ(p->targets[1].get(), rt->find("other"));
}

TEST_F(Core, OperationsByNameAndMessages) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"SDK","components":[{"type":"CoreProbe"}]}]})"));
    // Posted messages reach their object by the end of the next frame with the payload unchanged.
    // One for an unknown name is dropped with a log line and does not stop the others.
    rt->postMessage("SDK", "say", "{\"type\":1}");
    rt->postMessage("nobody", "say", "x");
    rt->frame(1.f / 60.f);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "probe.say:{\"type\":1}"), journal.end());
    EXPECT_TRUE(rt->log().contains("message 'say' for missing object 'nobody' dropped"));
}

TEST_F(Core, KeptObjectsSurviveSceneLoads) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"keep"},{"name":"go"}]})"));
    rt->keepAcrossLoads(*rt->find("keep"));
    // loadNow replaces the scene at once, so no frame is needed before the checks.
    ASSERT_TRUE(rt->loadNow("CoreSceneA"));
    EXPECT_NE(rt->find("keep"), nullptr);
    EXPECT_EQ(rt->find("go"), nullptr);
}

// All cases run on one runtime, so "still" has to survive every failed load in turn. The expected
// text is a substring of the error.
TEST_F(Core, BadSceneFilesGiveOneClearErrorAndKeepTheCurrentScene) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"still"}]})"));
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"objects":[{"name":"a","components":[{"type":"CoreProbe","target":"nowhere"}]}]})",
         "test.json: object 'a', field 'target': no object at path 'nowhere'"},
        {R"({"objects":[{"name":"a","components":[{"type":"CoreProbe","count":"many"}]}]})",
         "test.json: object 'a', field 'count': expected a whole number, got string"},
        {R"({"objects":[{"name":"a","components":[{"type":"NoSuchType"}]}]})", "unknown component type 'NoSuchType'"},
        {R"({"objects":[{"name":"a","components":[{"type":"CoreProbe","nofield":1}]}]})",
         "field 'nofield': no field of that name on CoreProbe"},
        {R"({"objects":[{"name":"a","position":[1,2]}]})", "field 'position': expected an array of 3 numbers"},
        {R"({"objects":[{"prefab":"NoSuchPrefab"}]})", "no prefab named 'NoSuchPrefab'"},
        {"{not json", "not valid JSON"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.text)) << c.text;
        EXPECT_NE(rt->lastError().find(c.expect), std::string::npos) << rt->lastError();
        EXPECT_NE(rt->find("still"), nullptr);
    }
}

// Keys under "set" are paths inside the prefab, with "" for its root. A leading slash, as in
// "/other", looks up from the scene's root, while the prefab's own target resolves within this
// instance to thing1/wheel.
TEST_F(Core, PrefabInstancesResolveInnerPathsAndTakeOverrides) {
    ASSERT_TRUE(load(R"({"objects":[
        {"prefab":"CoreThing","name":"thing1","position":[5,0,0],
         "set":{"":{"CoreProbe":{"count":7,"targets":["/other"]}}}},
        {"name":"other"}]})"));
    auto* thing = rt->find("thing1");
    ASSERT_NE(thing, nullptr);
    auto* p = thing->getComponent<CoreProbe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->target.get(), rt->find("thing1/wheel"));
    EXPECT_EQ(p->targets[0].get(), rt->find("other"));
    EXPECT_FLOAT_EQ(thing->transform().position().x, 5.f);
}

// activeSelf is an object's own flag, whatever its parent's state: the wheel of thing2 reads
// active although its root is off. Each override touches only the path it names.
TEST_F(Core, PrefabOverridesSwitchPartsOnAndOff) {
    ASSERT_TRUE(load(R"({"objects":[
        {"prefab":"CoreThing","name":"thing1","set":{"wheel":{"active":false}}},
        {"prefab":"CoreThing","name":"thing2","set":{"":{"active":false},"wheel":{"active":true}}}]})"));
    EXPECT_FALSE(rt->findAny("thing1/wheel")->activeSelf());
    EXPECT_TRUE(rt->find("thing1")->activeSelf());
    EXPECT_FALSE(rt->findAny("thing2")->activeSelf());
    EXPECT_TRUE(rt->findAny("thing2/wheel")->activeSelf());
    EXPECT_FALSE(load(R"({"objects":[{"prefab":"CoreThing","set":{"wheel":{"active":"no"}}}]})"));
    EXPECT_NE(rt->lastError().find("set.active"), std::string::npos) << rt->lastError();
}

TEST(Transform, WorldLocalRoundTripsAndDirections) {
    auto rt = makeTestRuntime();
    auto& parent = rt->createObject("p");
    auto& child = rt->createObject("c", &parent);
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 1});
    // A yaw of 90 degrees turns the child's local (0,0,1) into (1,0,0), and adding the parent's
    // (1,2,3) gives (2,2,3).
    glm::vec3 w = child.transform().position();
    EXPECT_NEAR(w.x, 2.f, 1e-5);
    EXPECT_NEAR(w.z, 3.f, 1e-5);
    EXPECT_NEAR(parent.transform().forward().x, 1.f, 1e-5); // +90 yaw turns forward to the right
    glm::vec3 e{30, 45, 60};
    child.transform().setLocalEulerAngles(e);
    glm::vec3 back = child.transform().localEulerAngles();
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 60, 1e-3);
    // The second argument keeps the world position: x stays 2, where the unchanged local value
    // would have given 0.
    child.transform().setParent(nullptr, true);
    EXPECT_NEAR(child.transform().position().x, 2.f, 1e-5);
}

} // namespace

// findWithTag remembers its answers: every change that could alter one must be seen.
TEST_F(Core, FindWithTagFollowsTagsActivityDestructionAndNewObjects) {
    ASSERT_TRUE(load(R"({"objects":[{"name":"first","tag":"Truck"},{"name":"second","tag":"Truck"},
                                     {"name":"holder","children":[{"name":"inner","tag":"Pickup"}]}]})"));
    auto name = [&](const std::string& tag) {
        eng::SceneObject* o = rt->findWithTag(tag);
        return o ? o->name() : std::string("none");
    };
    EXPECT_EQ(name("Truck"), "first");
    EXPECT_EQ(name("Pickup"), "inner");
    // Asking before any such object exists makes the lookup remember a miss, which the object
    // created below must overturn.
    EXPECT_EQ(name("Crate"), "none");
    rt->find("first")->setActive(false);
    EXPECT_EQ(name("Truck"), "second");
    rt->findAny("first")->setActive(true);
    EXPECT_EQ(name("Truck"), "first") << "the earlier object again";
    rt->find("first")->setTag("Untagged");
    EXPECT_EQ(name("Truck"), "second");
    rt->find("holder")->setActive(false);
    EXPECT_EQ(name("Pickup"), "none") << "a parent that goes inactive hides its children";
    rt->createObject("crate").setTag("Crate");
    EXPECT_EQ(name("Crate"), "crate");
    rt->destroy(rt->find("second"));
    EXPECT_EQ(name("Truck"), "second") << "there until the frame ends";
    rt->frame(0.02f);
    EXPECT_EQ(name("Truck"), "none");
    EXPECT_EQ(name("Crate"), "crate");
}
