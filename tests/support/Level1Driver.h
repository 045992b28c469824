#pragma once
// Plays Level1 headless the way a thumb would: scripted touches on the HUD's
// sprite buttons and drags on the steering wheel, with an autopilot that
// follows the road's centre line.
#include "support/TestRuntime.h"

#include "controls/Rotation.h"
#include "level/HudCameraScript.h"
#include "level/PauseMenuScript.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshHolder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <vector>

namespace level1 {

constexpr float kFrame = 1.f / 60.f;

// Finger ids: the steering thumb, the pedal thumb and a tapping finger.
constexpr int kWheelFinger = 1, kPedalFinger = 2, kTapFinger = 3;

class Driver {
public:
    explicit Driver(uint64_t seed = 1, int truck = 1) : rt(testing_support::makeTestRuntime(seed)) {
        auto& store = rt->service<eng::Store>();
        store.set(key::Level, 1);
        store.set(key::Truck, truck);
        rt->service<eng::Device>().setPlatformCode(eng::platform::Android);
        rt->service<eng::Input>().setProfile(eng::InputProfile::Touch);
        loaded = rt->loadNow("Level1");
        if (loaded) bind();
    }

    void bind() {
        hud = rt->find("Hud Camera")->getComponent<HudCameraScript>();
        for (auto* o : rt->findAllWithTag("Truck")) (void)o;
        truckKey = rt->service<eng::Store>().get(key::Truck);
        // The pedals activate the chosen truck at their start: run one frame first.
        frame();
        truck = rt->findWithTag("Truck");
        drive = truck ? truck->getComponent<DriveScript>() : nullptr;
        for (auto& o : rt->objects())
            if (auto* r = o->getComponent<Rotation>()) wheel = r;
        if (auto* road = rt->find("Road")) {
            for (auto& p : road->getComponent<eng::MeshHolder>()->recipe["points"])
                line.push_back({p[0].get<float>(), p[2].get<float>()});
        }
    }

    bool inLevel() const { return rt->sceneName() == "Level1"; }
    eng::Store& store() { return rt->service<eng::Store>(); }
    eng::Input& input() { return rt->service<eng::Input>(); }

    void frame() {
        if (beforeFrame) beforeFrame();
        rt->frame(kFrame);
        ++frames;
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs until the predicate holds or the frame budget is spent; true when it held.
    bool runUntil(const std::function<bool()>& done, int budget) {
        for (int i = 0; i < budget; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    glm::vec2 screenPointOf(const eng::ObjectRef& button) const {
        glm::vec3 s = hud->HudCamera->worldToScreenPoint(button->transform().position());
        return {s.x, s.y};
    }
    // A finger put down on a button in one frame and lifted in the next.
    void tap(const eng::ObjectRef& button) {
        glm::vec2 p = screenPointOf(button);
        input().feedPointerDown(kTapFinger, p);
        frame();
        input().feedPointerUp(kTapFinger, p);
        frame();
    }
    void pressPedal(const eng::ObjectRef& pedal) {
        input().feedPointerDown(kPedalFinger, screenPointOf(pedal));
        frame();
    }
    void liftPedal(const eng::ObjectRef& pedal) {
        input().feedPointerUp(kPedalFinger, screenPointOf(pedal));
        frame();
    }

    // Gear to forward, then the race pedal held down.
    void startDriving() {
        tap(hud->gearButton);
        pressPedal(hud->raceButton);
    }

    // --- steering ---
    // The steering thumb rests on the wheel rim; moving it round the centre
    // turns the wheel (clockwise on the screen steers right).
    void gripWheel() {
        thumbAngle = 90.f;
        input().feedPointerDown(kWheelFinger, thumbPoint());
        gripped = true;
    }
    void releaseWheel() {
        input().feedPointerUp(kWheelFinger, thumbPoint());
        gripped = false;
    }
    glm::vec2 thumbPoint() const {
        float a = glm::radians(thumbAngle);
        return wheel->centre() + glm::vec2(std::cos(a), std::sin(a)) * kThumbRadius;
    }
    // Moves the thumb so that the wheel heads for the wanted steering angle.
    void steerToward(float steerDegrees) {
        if (!gripped) gripWheel();
        float want = std::clamp(steerDegrees, -24.f, 24.f) * drive->divider;
        // The wheel applies a drag one frame late: count the last move as done.
        float error = want - (wheel->total + pendingTurn);
        float step = std::clamp(error, -18.f, 18.f);
        if (std::abs(step) < 1.5f) step = 0.f;
        pendingTurn = step;
        thumbAngle -= step; // clockwise turns are negative angles with y up
        if (thumbAngle > 180.f) thumbAngle -= 360.f;
        if (thumbAngle <= -180.f) thumbAngle += 360.f;
        // Tiny jitter keeps the touch "moved" so that every frame is a drag.
        jitter = -jitter;
        input().feedPointerMove(kWheelFinger, thumbPoint() + glm::vec2(jitter, 0.f));
    }

    // --- the road ---
    // The index of the centre-line point nearest to p, searched forward from the last one.
    size_t nearest(glm::vec2 p) {
        size_t best = lineIndex;
        float bestD = 1e30f;
        for (size_t i = lineIndex; i < line.size() && i < lineIndex + 40; ++i) {
            float d = glm::distance(line[i], p);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        lineIndex = best;
        return best;
    }
    glm::vec2 truckXZ() const {
        glm::vec3 p = truck->transform().position();
        return {p.x, p.z};
    }
    // Steering angle (degrees, right positive) toward a point ahead on the road,
    // offset sideways by offset(distance along) metres to the right.
    float autopilotSteer(const std::function<float(size_t)>& offset = {}) {
        glm::vec2 p = truckXZ();
        size_t i = nearest(p);
        size_t ahead = std::min(line.size() - 1, i + kLookAheadPoints);
        glm::vec2 target = line[ahead];
        if (offset) {
            glm::vec2 dir = glm::normalize(line[std::min(line.size() - 1, ahead + 1)] - line[ahead - 1]);
            glm::vec2 right(dir.y, -dir.x);
            target += right * offset(ahead);
        }
        glm::vec3 f = truck->transform().forward();
        glm::vec2 fwd = glm::normalize(glm::vec2(f.x, f.z));
        glm::vec2 to = glm::normalize(target - p);
        // Signed angle from forward to the target, right positive (x right of z).
        float angle = glm::degrees(std::atan2(fwd.y * to.x - fwd.x * to.y, glm::dot(fwd, to)));
        return angle * 1.6f;
    }
    bool nearFinish() const { return lineIndex + 3 >= line.size(); }
    float speedKmh() const { return drive ? drive->busSpeed : 0.f; }

    std::unique_ptr<eng::Runtime> rt;
    bool loaded = false;
    int truckKey = 0;
    HudCameraScript* hud = nullptr;
    eng::SceneObject* truck = nullptr;
    DriveScript* drive = nullptr;
    Rotation* wheel = nullptr;
    std::vector<glm::vec2> line;
    size_t lineIndex = 0;
    long long frames = 0;
    std::function<void()> beforeFrame;

private:
    static constexpr float kThumbRadius = 90.f;
    static constexpr size_t kLookAheadPoints = 4; // about 20 m
    float thumbAngle = 90.f;
    float pendingTurn = 0.f;
    float jitter = 0.25f;
    bool gripped = false;
};

} // namespace level1
