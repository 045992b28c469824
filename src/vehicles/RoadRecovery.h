#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "vehicles/RoadLine.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {
class PhysicsWheel;
template <class T> class TypeBuilder;
} // namespace eng

// Keeps the player's truck in the level: it remembers the last place where
// the truck stood upright on the road, and sets it back there, at rest,
// when it falls off the world, when it has lain on its side or roof for a
// while, when it has been farther than the level's bound from that place
// for a while, or when the player asks (the R key, or a control bound to
// resetToRoad). Each reset costs `penaltySeconds` of the level's clock.
class RoadRecovery : public eng::Behaviour {
public:
    float fallDepth = 12.f;      // m below the last safe place that count as fallen off
    float overturnedAfter = 3.f; // s on its side or roof
    float strayedAfter = 2.f;    // s beyond the level's bound
    float penaltySeconds = 5.f;

    static void describe(eng::TypeBuilder<RoadRecovery>& t);

    void start() override;
    void update() override;

    // Sets the truck back on the road now.
    void resetToRoad();
    int resets() const { return resets_; }
    const glm::vec3& safePosition() const { return safePosition_; }

private:
    bool onRoad() const;
    bool overRoadLine() const;
    void remember();

    glm::vec3 safePosition_{0.f};
    glm::quat safeRotation_{1.f, 0.f, 0.f, 0.f};
    bool strayed(float dt);

    RoadLine roadLine_;
    std::vector<eng::Ref<eng::PhysicsWheel>> wheels_; // the truck's, inactive ones too
    float overturned_ = 0.f;
    float strayed_ = 0.f;
    int resets_ = 0;
};
