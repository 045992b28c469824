#pragma once
// Plays a level headless through the player's own controls: in the touch
// profile scripted touches on the HUD's sprite buttons and drags on the
// steering wheel, in the desktop profile the keyboard; with an autopilot
// that follows the road's centre line.
#include "support/ChosenTruck.h"
#include "support/TestRuntime.h"

#include "controls/SteeringWheel.h"
#include "level/LevelHud.h"
#include "level/PauseMenuScript.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshHolder.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

namespace levelbot {

constexpr float kFrame = 1.f / 60.f;

// Finger ids: the steering thumb, the pedal thumb and a tapping finger.
constexpr int kWheelFinger = 1, kPedalFinger = 2, kTapFinger = 3;

enum class Profile { Touch, Keyboard };

class Driver {
public:
    explicit Driver(uint64_t seed = 1, int truck = 1, int level = 1, Profile profile = Profile::Touch)
        : rt(testing_support::makeTestRuntime(seed)), scene("Level" + std::to_string(level)), profile(profile) {
        auto& store = rt->service<eng::Store>();
        store.set(key::Level, level);
        testing_support::chooseTruck(store, truck);
        const bool keys = profile == Profile::Keyboard;
        rt->service<eng::Device>().setPlatformCode(keys ? eng::platform::DesktopHost : eng::platform::Android);
        rt->service<eng::Input>().setProfile(keys ? eng::InputProfile::DesktopHost : eng::InputProfile::Touch);
        loaded = rt->loadNow(scene);
        if (loaded) bind();
    }

    void bind() {
        hud = rt->find("Hud Camera")->getComponent<LevelHud>();
        for (auto* o : rt->findAllWithTag("Truck")) (void)o;
        truckKey = rt->service<eng::Store>().get(key::Truck);
        // The pedals activate the chosen truck at their start: run one frame first.
        frame();
        truck = rt->findWithTag("Truck");
        drive = truck ? truck->getComponent<DriveScript>() : nullptr;
        for (auto& o : rt->objects())
            if (auto* r = o->getComponent<SteeringWheel>()) wheel = r;
        line.clear();
        lineIndex = 0;
        if (auto* road = rt->find("Road")) {
            const auto& recipe = road->getComponent<eng::MeshHolder>()->recipe;
            for (auto& p : recipe["points"]) line.push_back({p[0].get<float>(), p[2].get<float>()});
            roadWidth = recipe.value("width", 0.f);
        }
        finishPresent = rt->findWithTag("endPosition") != nullptr;
        passOffsets.assign(line.size(), 0.f);
        findObstacles();
        loop = line.size() > 2 && glm::distance(line.front(), line.back()) < 1.f;
        // The level first looks at the load; the controls are the player's after it.
        handedOver = runUntil([&] { return store().get(key::selection) != 0; }, kIntroBudget);
    }
    // The camera looks at the load again: the truck reached the finish.
    bool atFinish() { return handedOver && store().get(key::selectionOn) == 1; }

    bool inLevel() const { return rt->sceneName() == scene; }
    eng::Store& store() { return rt->service<eng::Store>(); }
    eng::Input& input() { return rt->service<eng::Input>(); }

    void frame() {
        if (beforeFrame) beforeFrame();
        rt->frame(kFrame);
        ++frames;
    }
    // A key down or up, as the desktop player's fingers give them; kept in
    // keyLog with the frame it takes effect in, so that the run can be
    // played again by the game itself.
    void key(eng::Key k, bool down) {
        if (keysHeld.count(k) == (down ? 1u : 0u)) return;
        if (down) keysHeld.insert(k);
        else keysHeld.erase(k);
        input().feedKey(k, down);
        keyLog.push_back({frames, k, down});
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

    // Gear to forward, then the race pedal held down; or the up key.
    void startDriving() {
        if (profile == Profile::Keyboard) {
            key(eng::keys::Up, true);
            return;
        }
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
    // Turns the wheel, or works the arrow keys, toward the wanted steering angle.
    void steerToward(float steerDegrees) {
        if (profile == Profile::Keyboard) return steerWithKeys(steerDegrees);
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

    // The keys ramp the steering axis: hold the key toward the wanted
    // value, let go once near it.
    void steerWithKeys(float steerDegrees) {
        float want = std::clamp(steerDegrees / drive->maxSteer, -1.f, 1.f);
        float now = input().axis("Horizontal");
        key(eng::keys::Right, want > now + 0.04f);
        key(eng::keys::Left, want < now - 0.04f);
    }

    // --- the road ---
    // The index of the centre-line point nearest to p, searched forward from
    // the last one (round and round on a road that closes on itself).
    size_t nearest(glm::vec2 p) {
        size_t best = lineIndex;
        float bestD = 1e30f;
        for (size_t k = 0; k < 40; ++k) {
            size_t i = ahead(lineIndex, k);
            float d = glm::distance(line[i], p);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        lineIndex = best;
        return best;
    }
    // The index n points after i: wrapped on a closed road, else at most the last.
    size_t ahead(size_t i, size_t n) const {
        if (loop) return (i + n) % (line.size() - 1);
        return std::min(line.size() - 1, i + n);
    }
    glm::vec2 truckXZ() const {
        glm::vec3 p = truck->transform().position();
        return {p.x, p.z};
    }
    // Obstacles on the asphalt: from 50 m before one until 15 m past it the
    // truck keeps clear of it, in the middle of the gap where there are two.
    // The lanes that traffic drives (its route markers on the road) count as
    // car-wide obstacles: the truck keeps out of their way.
    void findObstacles() {
        const float half = roadWidth / 2.f;
        std::vector<float> leftmost(line.size(), -half + kEdgeKeep), rightmost(line.size(), half - kEdgeKeep);
        std::vector<eng::SceneObject*> inTheWay = rt->findAllWithTag("Hardle");
        for (auto& o : rt->objects())
            if (o->layer() == eng::layers::Route && o->transform().parent()) inTheWay.push_back(o.get());
        for (auto* o : inTheWay) {
            const bool lane = o->layer() == eng::layers::Route;
            glm::vec3 p3 = o->transform().position();
            glm::vec2 p(p3.x, p3.z);
            size_t best = 0;
            float bestD = 1e30f;
            for (size_t i = 0; i < line.size(); ++i)
                if (float dd = glm::distance(line[i], p); dd < bestD) bestD = dd, best = i;
            if (bestD > half + 1.5f || best + 1 >= line.size()) continue;
            glm::vec2 dir = glm::normalize(line[best + 1] - line[best]);
            float lateral = glm::dot(p - line[best], glm::vec2(dir.y, -dir.x));
            auto* box = lane ? nullptr : o->getComponent<eng::BoxCollider>();
            float reach = box ? std::max(box->size().x, box->size().z) / 2.f : 1.f;
            float clearance = kTruckHalfWidth + reach + (lane ? 0.3f : 0.7f);
            size_t from = best > 10 ? best - 10 : 0, to = std::min(line.size() - 1, best + 3);
            for (size_t k = from; k <= to; ++k) {
                if (lateral > 0.f) rightmost[k] = std::min(rightmost[k], lateral - clearance);
                else leftmost[k] = std::max(leftmost[k], lateral + clearance);
            }
        }
        // The middle of what is left of the road, or of the gap between two.
        for (size_t k = 0; k < line.size(); ++k) passOffsets[k] = (leftmost[k] + rightmost[k]) / 2.f;
    }

    // Steering angle (degrees, right positive) toward a point ahead on the road,
    // offset sideways by offset(road point) metres to the right; by default
    // past the obstacles standing on the road.
    float autopilotSteer(std::function<float(size_t)> offset = {}) {
        if (!offset) offset = [this](size_t k) { return passOffsets[k]; };
        glm::vec2 p = truckXZ();
        size_t i = nearest(p);
        // Aims about a second ahead, nearer in slow tight bends, at most 20 m.
        const float reach = std::clamp(speedKmh() / 3.6f * 1.1f, 8.f, 20.f);
        size_t goal = ahead(i, size_t(std::lround(reach / 5.f)));
        glm::vec2 target = line[goal];
        if (offset) {
            glm::vec2 dir = glm::normalize(line[ahead(goal, 1)] - line[goal == 0 ? 0 : goal - 1]);
            glm::vec2 right(dir.y, -dir.x);
            target += right * offset(goal);
        }
        glm::vec3 f = truck->transform().forward();
        glm::vec2 fwd = glm::normalize(glm::vec2(f.x, f.z));
        glm::vec2 to = glm::normalize(target - p);
        // Signed angle from forward to the target, right positive (x right of z).
        float angle = glm::degrees(std::atan2(fwd.y * to.x - fwd.x * to.y, glm::dot(fwd, to)));
        return angle * 1.6f;
    }
    bool nearFinish() const { return lineIndex + 3 >= line.size(); }
    bool hasFinish() const { return finishPresent; }
    float speedKmh() const { return drive ? drive->speedKmh : 0.f; }

    struct KeyEvent {
        long long frame;
        eng::Key key;
        bool down;
    };

    std::unique_ptr<eng::Runtime> rt;
    std::string scene;
    Profile profile;
    bool loaded = false;
    int truckKey = 0;
    LevelHud* hud = nullptr;
    eng::SceneObject* truck = nullptr;
    DriveScript* drive = nullptr;
    SteeringWheel* wheel = nullptr;
    std::vector<glm::vec2> line;
    float roadWidth = 0.f;
    bool loop = false; // the road closes on itself
    bool finishPresent = false;
    size_t lineIndex = 0;
    std::vector<KeyEvent> keyLog;
    std::vector<float> passOffsets; // metres right of the centre line at each road point
    std::set<eng::Key> keysHeld;
    long long frames = 0;
    std::function<void()> beforeFrame;
    bool handedOver = false; // the intro ended and the truck is the player's
    static constexpr int kIntroBudget = 60 * 10;

private:
    static constexpr float kThumbRadius = 90.f;
    static constexpr float kTruckHalfWidth = 1.15f, kEdgeKeep = 1.6f;
    float thumbAngle = 90.f;
    float pendingTurn = 0.f;
    float jitter = 0.25f;
    bool gripped = false;
};

} // namespace levelbot
