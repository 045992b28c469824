#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// A traffic car on a route of marker objects, closed unless `loop` is off
// (then it stops at the last marker). It moves its transform directly (no
// forces) at up to `speed`, turning smoothly toward the marker it is heading
// for, waits while a car or an object tagged "Collider" is within 5 ahead,
// brakes to a stop for a truck standing in its lane, and ends the level as a
// crash one second after it runs into the player's truck.
//
// A car advances only at its own current marker, and markers stay active, so
// several cars may share one route and a car that passes another volume (a
// signal, the bridge's slow zone) keeps its course.
class WaypointCar : public eng::Behaviour {
public:
    static constexpr float kLookAhead = 5.f;
    static constexpr float kLookHeight = 0.3f;
    // A truck's body stands higher than a car's bumper: it is looked for at
    // this height, far enough ahead to stop in time.
    static constexpr float kTruckLookHeight = 1.2f;
    static constexpr float kTruckGap = 6.f;     // m from the car's centre to a truck it stops for
    static constexpr float kBraking = 6.f;      // m/s²
    static constexpr float kAcceleration = 3.f; // m/s²

    float speed = 2.f; // m/s
    int waypoint = 0;  // the marker the car heads for
    bool loop = true;  // after the last marker, on to the first
    std::vector<eng::ObjectRef> target;
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    eng::ObjectRef temp;

    // Whether the car moved in its last frame; what stopped it otherwise.
    bool moving() const { return moved_; }
    bool crashed() const { return crashed_; }
    float pace() const { return pace_; }
    bool arrived() const { return arrived_; }

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;

    static void describe(eng::TypeBuilder<WaypointCar>& t);

private:
    eng::Routine crashAfterImpact();
    bool mayMove();
    // The speed at which the car can still stop short of a truck ahead.
    float safeSpeed() const;
    void move(float dt);

    bool moved_ = false;
    bool crashed_ = false;
    bool arrived_ = false;
    eng::Ref<eng::SceneObject> blocker_; // what the car last stopped for, logged once
    float pace_ = -1.f;                  // m/s now; below zero until the first frame
};
