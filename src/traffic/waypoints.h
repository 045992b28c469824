#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// A traffic car on a closed route of marker objects. It moves its transform
// directly (no forces) at `speed`, turning smoothly toward the marker it is
// heading for, waits while a car or an object tagged "Collider" is within 5
// ahead, and ends the level as a crash one second after it runs into the
// player's truck.
//
// A car advances only at its own current marker, and markers stay active, so
// several cars may share one route and a car that passes another volume (a
// signal, the bridge's slow zone) keeps its course.
class waypoints : public eng::Behaviour {
public:
    static constexpr float kLookAhead = 5.f;
    static constexpr float kLookHeight = 0.3f;

    float speed = 2.f; // m/s
    int waypoint = 0;  // the marker the car heads for
    std::vector<eng::ObjectRef> target;
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    eng::ObjectRef temp;

    // Whether the car moved in its last frame; what stopped it otherwise.
    bool moving() const { return moved_; }
    bool crashed() const { return crashed_; }

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;

    static void describe(eng::TypeBuilder<waypoints>& t);

private:
    eng::Routine WaitYar();
    bool mayMove();
    void move(float dt);

    bool moved_ = false;
    bool crashed_ = false;
};
