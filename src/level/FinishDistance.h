#pragma once
#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The distance from the player's truck to the finish, on the UiText of its
// own object: "420 m to the finish", "1.2 km to the finish". Empty in a level
// without a truck or a finish (the helicopter levels).
class FinishDistance : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FinishDistance>& t);

    void update() override;

    static std::string line(float metres);
};
