/*
 * Directs the level's outside camera by choosing, each frame, who places it. While selectionOn is
 * 1 it circles the luggage with the run halted, until the fireView routine clears the key. After
 * that a carried load comes first, then a replay or the high view, then the cab, and last the
 * plain follow step. The store's keys carry the state between the routine and lateUpdate(), so
 * setting selectionOn to 1 again replays the intro.
 */
#include "cameras/SmoothFollowLevel.h"

#include "cameras/FollowStep.h"
#include "cameras/HighFollowCamera.h"
#include "cameras/TrailingCamera.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "replay/RunRecorder.h"
#include "run/LevelRun.h"
#include "state/GameKeys.h"

namespace {

struct View {
    float side, distance, height;
};
// Multiplied by the frame time and clamped to 1, these rates catch up at once in any frame longer
// than about 1/110 s: at 60 frames a second 110.1 / 60 is 1.8.
constexpr float kViewHeightDamping = 110.1f;
constexpr float kViewRotationDamping = 110.111f;
// By "cam": behind, from either side behind, almost straight down. Close
// enough that the truck fills about a third of a phone screen's height, cab
// and load recognisable, with the road ahead still in view.
constexpr View kViews[] = {{0.f, 15.f, 6.f}, {-70.f, 15.f, 6.f}, {70.f, 15.f, 6.f}, {0.f, 1.f, 24.f}};

} // namespace

void SmoothFollowLevel::start() {
    handOver(-1);
    eng::Store& s = store();
    // This makes lateUpdate() begin with the intro.
    s.set(key::selectionOn, 1);
    s.set(key::selection, 0);
    s.set(key::help, 0);
    s.set(key::cam, 0);
    s.set(key::hornStart, 0);
}

void SmoothFollowLevel::setPause(bool paused) {
    runtime().service<LevelRun>().setHalt(Halt::Intro, paused);
}

// The leading :: calls the free function; without it the name would find this method.
void SmoothFollowLevel::followStep() {
    if (!target) return;
    ::followStep(transform(), target->transform(), {side, height, distance, heightDamping, rotationDamping},
                 time().deltaTime);
}

void SmoothFollowLevel::applyView(int cam) {
    if (cam < 0 || cam > 3) return; // the event view keeps the last one
    const View& v = kViews[cam];
    side = v.side;
    distance = v.distance;
    height = v.height;
    heightDamping = kViewHeightDamping;
    rotationDamping = kViewRotationDamping;
}

void SmoothFollowLevel::lateUpdate() {
    eng::Store& s = store();
    if (s.get(key::selectionOn) == 1) {
        handOver(-1);
        tempObj.reset(runtime().findWithTag("Luggage"));
        target = tempObj;
        s.set(key::targetfirst, 1);
        followStep();
        // Half a degree a frame makes the circle: 30 degrees a second at 60 frames a second.
        side -= 0.5f;
        distance = 35.f;
        height = 10.f;
        setPause(true);
        // Called every frame of the intro; introRunning_ lets only the first call start the
        // routine.
        launchIntro();
        return;
    }
    setPause(false);
    if (auto* lens = object().getComponent<eng::Camera>(); lens && carry_.carrying(runtime())) {
        carry_.frame(transform(), *lens, time().deltaTime);
        return;
    }
    // The truck found last time stays the target while it is active and
    // tagged; the search over every object runs only when it is not.
    if (!tempObj || !tempObj->activeInHierarchy() || !tempObj->compareTag("Truck"))
        tempObj.reset(runtime().findWithTag("Truck"));
    if (h2) h2->setActive(true);
    target = tempObj;
    if (!target) return;
    // The target must be set by now, because handOver() passes it to the trailing camera.
    if (handOver(s.get(key::cam))) return;
    if (s.get(key::cam) == key::kCabView && sitInCab()) return;
    followStep();
    // Applied after the step, so a changed view takes effect in the next frame.
    applyView(s.get(key::cam));
}

// A replay takes precedence over the high view, so the two cameras are not enabled together. A
// negative cam rules out the replay view, which the intro relies on. The trailing camera is given
// its target only when that has changed.
bool SmoothFollowLevel::handOver(int cam) {
    auto* high = object().getComponent<HighFollowCamera>();
    auto* trailing = object().getComponent<TrailingCamera>();
    const auto* runs = runtime().findService<RunRecorder>();
    const bool replay = cam >= 0 && runs && runs->replaying();
    if (high) high->enabled = !replay && cam == key::kHighView;
    if (trailing) {
        if (replay && trailing->target.get() != target.get()) trailing->SetCameraTarget(target.get());
        trailing->enabled = replay;
    }
    return (high && high->enabled) || (trailing && trailing->enabled);
}

// Copies the eye's pose without damping, so the view stays fixed to the cab. On false the caller
// falls back to the follow step.
bool SmoothFollowLevel::sitInCab() {
    const eng::Transform* eye = target->transform().find("Cab View");
    if (!eye) return false;
    transform().setPosition(eye->position());
    transform().setRotation(eye->rotation());
    return true;
}

void SmoothFollowLevel::launchIntro() {
    if (introRunning_) return;
    introRunning_ = true;
    startRoutine("fireView", fireView());
}

eng::Routine SmoothFollowLevel::fireView() {
    co_await eng::WaitSeconds{introSeconds};
    // Cleared so that a later intro can start the routine again.
    introRunning_ = false;
    eng::Store& s = store();
    s.set(key::selectionOn, 0);
    s.set(key::cam, 0);
    s.set(key::selection, 1);
    s.set(key::hornStart, 1);
    s.set(key::help, 1);
    stopRoutine("fireView");
}

void SmoothFollowLevel::describe(eng::TypeBuilder<SmoothFollowLevel>& t) {
    t.field("target", &SmoothFollowLevel::target)
        .field("distance", &SmoothFollowLevel::distance)
        .field("height", &SmoothFollowLevel::height)
        .field("heightDamping", &SmoothFollowLevel::heightDamping)
        .field("rotationDamping", &SmoothFollowLevel::rotationDamping)
        .field("tempObj", &SmoothFollowLevel::tempObj)
        .field("side", &SmoothFollowLevel::side)
        .field("h2", &SmoothFollowLevel::h2)
        .field("introSeconds", &SmoothFollowLevel::introSeconds);
    // Bound to launchIntro() and not to the routine itself, so a call by name during the intro
    // does nothing.
    t.op("fireView", &SmoothFollowLevel::launchIntro);
}

ENG_REGISTER_COMPONENT(SmoothFollowLevel, "SmoothFollowLevel");
