#pragma once
#include "level/RoadLine.h"
#include "platform/core/Behaviour.h"

#include <optional>

#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The distance from the player's truck to the finish along the level's road
// (the object named "Road"; a straight line where there is none), on the
// UiText of its own object: "420 m to the finish", "1.2 km to the finish".
// Empty in a level without a truck or a finish (the helicopter levels).
class FinishDistance : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FinishDistance>& t);

    void start() override;
    void update() override;

    static std::string line(float metres);

private:
    std::optional<RoadLine> road_;
};
