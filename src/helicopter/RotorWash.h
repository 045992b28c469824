#pragma once
#include "platform/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Rotor wash on the ground under the helicopter: the effect object (a child
// of the helicopter) is laid flat where a ray straight down from the
// helicopter meets something within `range`, spinning, and the lower the
// helicopter the larger it grows. Higher up its renderers are off.
class RotorWash : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<RotorWash>& t);

    float range = 100.f;      // units below the helicopter
    float spinSpeed = 90.f;   // degrees per second
    glm::vec3 fullScale{1.f}; // size when the helicopter sits on the ground

    void update() override;

private:
    void show(bool on);
    float spin_ = 0.f;
};
