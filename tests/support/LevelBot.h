#pragma once
// A bot that plays a truck level from start to end through the player's
// controls only (see LevelDriver.h): it steers along the road as the driver's
// autopilot does and eases off or brakes before bends and the finish as a
// careful driver would.
#include "support/LevelDriver.h"
#include "support/LevelRunOf.h"

#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levelbot {

struct Result {
    std::string gameOver;           // "LevelComplete", "TimeUp", "Crash"; empty while still in the level
    float limit = 0.f;              // the level's time limit, s
    float timeLeft = 0.f;           // countdown left when the truck reached the finish, s
    float runLeft = 0.f;            // the run timer left then, s: what the pay bands read
    int stars = 0;                  // the stars the results screen shows
    std::vector<float> slowMoments; // real seconds each slow-motion moment lasted
    float lowestUp = 1.f;           // the truck's least upright pose
    std::string hit;                // the obstacle nearest the truck when it crashed
    float distance = 0.f;           // metres the truck covered
    bool lights = false;            // the headlights came on at the start
    float share() const { return limit > 0.f ? timeLeft / limit : 0.f; }
    float runShare() const { return limit > 0.f ? runLeft / limit : 0.f; }
    float used() const { return limit - timeLeft; } // seconds of the clock the drive took
};

class LevelBot {
public:
    // topSpeed caps the speed the bot drives at, in m/s: a relaxed first
    // drive keeps well under what the truck can do.
    explicit LevelBot(Driver& d, float topSpeed = 1e9f) : d_(d), topSpeed_(topSpeed) {}

    // Drives until the level ends or the frame budget is spent.
    Result drive(int budgetFrames) {
        begin();
        for (int i = 0; i < budgetFrames && d_.inLevel(); ++i) step();
        if (!d_.inLevel()) {
            r_.gameOver = d_.store().get(key::GameOver);
            r_.stars = d_.store().get(key::star);
        }
        return r_;
    }

    // Puts the truck in gear and the thumbs on the controls.
    void begin() {
        r_ = Result{};
        r_.limit = levelRunOf(*d_.hud).countdown();
        // The gear first (the HUD's buttons answer to the first finger on the
        // screen), then the steering thumb and the pedal thumb: the wheel
        // takes a lifted finger for its own when it has the index the wheel's
        // finger had when it went down, and the thumb down first keeps index 0.
        if (d_.profile == Profile::Touch) {
            d_.tap(d_.hud->gearButton);
            d_.gripWheel();
            d_.frame();
            d_.pressPedal(d_.hud->raceButton);
        } else {
            d_.startDriving();
        }
        // At dusk the lights go on: the light button, or L on the desktop.
        if (dusk()) {
            if (d_.profile == Profile::Touch) d_.tap(d_.hud->lightButton);
            else d_.key(eng::keys::L, true), d_.frame(), d_.key(eng::keys::L, false);
            d_.frame();
            r_.lights = d_.drive->headLights && d_.drive->headLights->activeSelf();
        }
        pedal_ = Pedal::Race;
        sideGrip_ = kSideGrip * tyreGrip();
        slowFrames_ = 0;
        finished_ = false;
    }

    // One frame: the bot's look at the road and its hands on the controls, then the game's frame.
    void step() {
        if (!finished_ && d_.atFinish()) {
            finished_ = true;
            r_.timeLeft = levelRunOf(*d_.hud).countdown();
            r_.runLeft = levelRunOf(*d_.hud).runTimer();
        }
        if (!finished_ && d_.store().get(key::selection) != 0) {
            d_.steerToward(d_.autopilotSteer());
            work(wantedSpeed());
        }
        if (d_.rt->time().timeScale < 1.f) ++slowFrames_;
        else if (slowFrames_ > 0) {
            r_.slowMoments.push_back(float(slowFrames_) * kFrame);
            slowFrames_ = 0;
        }
        r_.lowestUp = std::min(r_.lowestUp, d_.truck->transform().up().y);
        const glm::vec2 was = d_.truckXZ();
        const bool calm = d_.store().get(key::shake) == 0;
        d_.frame();
        if (calm && d_.store().get(key::shake) == 1) r_.hit = nearestObstacle();
        if (d_.inLevel()) r_.distance += glm::distance(was, d_.truckXZ());
    }

private:
    enum class Pedal { None, Race, Brake };

    static constexpr float kSideGrip = 2.6f;   // m/s² the bot asks in a bend of tyres of grip 1
    static constexpr float kBraking = 2.0f;    // m/s² it plans to brake with
    static constexpr float kFinishSpeed = 7.f; // m/s when it reaches the finish line

public:
    // The sun low in the sky: the level is driven with the lights on.
    bool dusk() const {
        eng::SceneObject* sun = d_.rt->find("Sun");
        auto* light = sun ? sun->getComponent<eng::Light>() : nullptr;
        return light && light->intensity < 0.6f;
    }

private:
    std::string nearestObstacle() const {
        std::string name;
        float best = 1e30f;
        for (auto* o : d_.rt->findAllWithTag("Hardle"))
            if (float dd = glm::distance(o->transform().position(), d_.truck->transform().position()); dd < best) {
                best = dd;
                glm::vec3 p = o->transform().position();
                glm::vec3 t = d_.truck->transform().position();
                name = o->name() + " at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ") from (" +
                       std::to_string(int(t.x)) + ", " + std::to_string(int(t.z)) + ") at " +
                       std::to_string(int(speed() * 3.6f)) + " km/h";
            }
        return name;
    }

    // The least sideways grip of the rig's tyres, the trailer's included: a
    // careful driver feels how well the truck holds a bend and keeps the
    // same margin to it in every truck.
    float tyreGrip() const {
        float grip = 1e9f;
        auto least = [&grip](eng::SceneObject* o) {
            if (!o) return;
            for (auto* w : o->getComponentsInChildren<eng::PhysicsWheel>()) {
                const eng::FrictionCurve& c = w->sidewaysFriction();
                grip = std::min(grip, c.extremumValue * c.stiffness);
            }
        };
        least(d_.truck);
        least(d_.rt->find("Trailer"));
        return grip < 1e9f ? grip : 1.f;
    }

    float speed() const { return glm::length(d_.truck->getComponent<eng::RigidBody>()->velocity()); }

    // The speed at which the bends ahead and the finish can still be met.
    float wantedSpeed() const {
        const auto& line = d_.line;
        size_t i = d_.lineIndex;
        float want = topSpeed_, ahead = 0.f;
        for (size_t k = i + 1; k + 4 < line.size() && ahead < 160.f; ++k) {
            ahead += glm::distance(line[k], line[k - 1]);
            glm::vec2 a = glm::normalize(line[k] - line[k - 1]), b = glm::normalize(line[k + 4] - line[k + 3]);
            float turn = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
            float span = glm::distance(line[k + 3], line[k - 1]);
            if (turn > 1e-3f) {
                float radius = span / turn;
                want = std::min(want, std::sqrt(sideGrip_ * radius + 2.f * kBraking * ahead));
            }
        }
        if (d_.hasFinish()) {
            float toEnd = 0.f;
            for (size_t k = i + 1; k < line.size(); ++k) toEnd += glm::distance(line[k], line[k - 1]);
            want =
                std::min(want, std::sqrt(kFinishSpeed * kFinishSpeed + 2.f * kBraking * std::max(0.f, toEnd - 20.f)));
        }
        return want;
    }

    // Race pedal, nothing or brake, one change a frame, as one thumb moves.
    void work(float want) {
        float v = speed();
        Pedal next = v > want + 1.5f ? Pedal::Brake : v > want ? Pedal::None : Pedal::Race;
        if (next == pedal_) return;
        if (d_.profile == Profile::Keyboard) {
            d_.key(eng::keys::Up, next == Pedal::Race);
            d_.key(eng::keys::Space, next == Pedal::Brake);
            pedal_ = next;
            return;
        }
        if (pedal_ != Pedal::None) {
            d_.input().feedPointerUp(kPedalFinger, d_.screenPointOf(button(pedal_)));
            pedal_ = Pedal::None;
            return;
        }
        d_.input().feedPointerDown(kPedalFinger, d_.screenPointOf(button(next)));
        pedal_ = next;
    }
    const eng::ObjectRef& button(Pedal p) const { return p == Pedal::Race ? d_.hud->raceButton : d_.hud->brakeButton; }

    Driver& d_;
    float topSpeed_;
    float sideGrip_ = kSideGrip;
    Result r_;
    Pedal pedal_ = Pedal::None;
    int slowFrames_ = 0;
    bool finished_ = false;
};

} // namespace levelbot
