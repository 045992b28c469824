#pragma once
#include "support/HeliTestSupport.h"
#include "support/HudTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace heli_test {

// A scripted player for the helicopter levels: every frame it looks at the
// helicopter and holds the keys (W, A, S, D, up and down arrows) that bring
// it toward a point, slowing down to hover there. Only the keys reach the
// game, through the real input.
struct HeliPilot {
    Flight& f;
    std::set<eng::Key> held;
    long long frame = 0;

    explicit HeliPilot(Flight& flight) : f(flight), scene(flight.rt->sceneName()) {}
    std::string scene;

    // Still in the level it began in (a crash or time-up loads the results).
    bool flying() const { return f.rt->sceneName() == scene; }

    // On a phone the pilot's fingers go to the pad's buttons instead of keys.
    bool touch = false;
    // The share of the top speed it cruises at (the controls give at most
    // half) and how late it slows down before a point: a quick pilot flies
    // flat out and brakes late, a careful one holds back a little.
    float cruise = 0.4f;
    float lateBraking = 0.05f;

    struct PadButton {
        eng::Key key;
        const char* name;
    };
    // In the order in which a press of one does not undo the others.
    static constexpr PadButton kPad[] = {{eng::keys::W, "frwrd"}, {eng::keys::S, "rev"}, {eng::keys::A, "left"},
                                         {eng::keys::D, "right"}, {eng::keys::Up, "up"}, {eng::keys::Down, "down"}};

    void finger(int id, bool down) {
        glm::vec2 p = hud_test::screenOf(*f.rt, std::string("Hud/Controls/Helicopter Controls/Pad/") + kPad[id].name);
        if (down) f.input().feedPointerDown(id, p);
        else f.input().feedPointerUp(id, p);
    }

    void hold(const std::set<eng::Key>& keys) {
        if (keys == held) return;
        if (!touch) {
            for (eng::Key k : held)
                if (!keys.count(k)) f.input().feedKey(k, false);
            for (eng::Key k : keys)
                if (!held.count(k)) f.input().feedKey(k, true);
        } else {
            // The pad acts on presses, and a press of forward or back clears
            // the other axes: lift every finger, then press the new set at once.
            for (int id = 0; id < 6; ++id)
                if (held.count(kPad[id].key)) finger(id, false);
            f.run(1);
            for (int id = 0; id < 6; ++id)
                if (keys.count(kPad[id].key)) finger(id, true);
        }
        held = keys;
    }

    // Horizontal distance from the helicopter to a point.
    float distanceTo(glm::vec3 p) {
        glm::vec3 d = p - f.position();
        return std::hypot(d.x, d.z);
    }
    // Travel and vertical rates per step.
    float speed() { return std::abs(f.flight().forw) * f.flight().topSpeed * 0.05f; }
    float climbRate() { return std::abs(f.flight().alti); }

    // One frame toward the point; with `hover` it slows to a stop there.
    void toward(glm::vec3 target, bool hover) {
        HeliFlight& fl = f.flight();
        const glm::vec3 p = f.position();
        const float dx = target.x - p.x, dz = target.z - p.z, dist = std::hypot(dx, dz);
        const float heading = f.heli->transform().eulerAngles().y;
        float err = std::fmod(glm::degrees(std::atan2(dx, dz)) - heading + 540.f, 360.f) - 180.f;
        std::set<eng::Key> keys;

        // Height: a wanted climb rate from the height still to go.
        // Rates that the helicopter can still take back in time (it glides on).
        auto brakeable = [](float togo, float gain, float lo, float hi) {
            return std::clamp(std::copysign(gain * std::sqrt(std::abs(togo)), togo), lo, hi);
        };
        const float wantAlti = brakeable(target.y - p.y, 0.015f, -0.08f, 0.08f);
        eng::Key vertical = 0;
        if (fl.alti < wantAlti - 0.002f) vertical = eng::keys::Up;
        else if (fl.alti > wantAlti + 0.002f) vertical = eng::keys::Down;

        // Heading: turn toward the point while it is not close.
        eng::Key turn = 0;
        if (dist > 6.f && std::abs(err) > 2.f) turn = err > 0.f ? eng::keys::D : eng::keys::A;

        // Travel: a wanted rate from the distance along the heading.
        const float along = dist * std::cos(glm::radians(err));
        float wantForw = hover ? brakeable(along, lateBraking, -0.2f, cruise) : cruise;
        if (std::abs(err) > 30.f && dist > 6.f) wantForw = std::min(wantForw, 0.1f);
        if (fl.forw < wantForw - 0.004f) keys.insert(eng::keys::W);
        else if (fl.forw > wantForw + 0.004f) keys.insert(eng::keys::S);

        // A climb or descent clears the turn input: take turns.
        bool turnNow = turn && (!vertical || frame % 2 == 0);
        if (turnNow) keys.insert(turn);
        else if (vertical) keys.insert(vertical);
        hold(keys);
        f.run(1);
        ++frame;
    }
};

} // namespace heli_test
