#pragma once
#include "platform/render/RenderMath.h"

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace eng {

class GlProgram;
class Light;

// The point and spot lights that light one camera's view: the few nearest
// the camera whose reach it sees, packed as the lit shader's uniform arrays.
// A fixed, small number keeps the cost of a lit pixel bounded: every lit pixel
// runs through each chosen light, so a vehicle's headlights (merged into one)
// and the four nearest lamps.
class LocalLights {
public:
    static constexpr int kMax = 5;

    void choose(const std::vector<const Light*>& lights, const Frustum& view, glm::vec3 eye);
    // The chosen lights whose reach meets a sphere, one bit each (bit i: light i).
    uint32_t reaching(glm::vec3 center, float radius) const;
    // Sets the arrays of a program in use to the lights of a set, in their order.
    void upload(const GlProgram& program, uint32_t set) const;
    int count() const { return count_; }
    glm::vec3 position(int i) const { return glm::vec3(position_[size_t(i)]); }

private:
    int count_ = 0;
    std::array<glm::vec4, kMax> position_{};  // xyz; w: 1 / range squared
    std::array<glm::vec4, kMax> color_{};     // colour times intensity; w: the cone ramp's offset
    std::array<glm::vec4, kMax> direction_{}; // xyz: towards the light; w: the cone ramp's scale
    std::array<glm::vec4, kMax> reach_{};     // a sphere around what the light reaches: centre, radius
};

} // namespace eng
