#pragma once
#include "platform/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace eng {
template <class T> class TypeBuilder;
}

// Holds the centre of mass of the trailer's body where the scene wants it, every frame.
class Trailer : public eng::Behaviour {
public:
    glm::vec3 centerOfMass{0.f}; // local, m

    void update() override;

    static void describe(eng::TypeBuilder<Trailer>& t);
};
