#pragma once
#include "platform/render/GlProgram.h"

#include <glm/vec2.hpp>
#include <string>

namespace eng {

// The yardstick of a pixel's cost: one pass of a trivial shader (one constant colour) over a
// whole target. A shader's or a frame's cost stated in these passes, measured in the same run,
// says the same on any machine.
class PassYardstick {
public:
    PassYardstick() = default;
    PassYardstick(const PassYardstick&) = delete;
    PassYardstick& operator=(const PassYardstick&) = delete;
    ~PassYardstick();

    bool init(std::string& error);
    // Draws the pass over the bound framebuffer's first size.x by size.y pixels; the caller
    // waits for the GPU around it to time it.
    void draw(glm::ivec2 size) const;
    // Milliseconds of one pass into the bound framebuffer, the median of a few timed rounds.
    double measure(glm::ivec2 size) const;

private:
    GlProgram program_;
    GLuint vao_ = 0;
};

} // namespace eng
