/*
 * Measures what one pass of a plain shader over a target costs. Once init has built the program
 * and vertex array, measure calls draw repeatedly between waits for the GPU.
 */
#include "platform/render/PassYardstick.h"

#include "platform/render/Shaders.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace eng {

PassYardstick::~PassYardstick() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool PassYardstick::init(std::string& error) {
    if (!program_.build(shaders::stretchVertex, shaders::yardstickFragment, error)) return false;
    // A core profile needs a vertex array bound to draw, even one without attributes.
    glGenVertexArrays(1, &vao_);
    return true;
}

void PassYardstick::draw(glm::ivec2 size) const {
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    program_.use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

double PassYardstick::measure(glm::ivec2 size) const {
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 9, kPasses = 10;
    std::array<double, kRounds> ms{};
    draw(size); // the driver builds its code for the pass on first use
    glFinish();
    for (double& m : ms) {
        auto t0 = Clock::now();
        for (int i = 0; i < kPasses; ++i) draw(size);
        glFinish();
        // The ten passes share one wait: a 5 ms round gives 0.5 ms.
        m = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kPasses;
    }
    // Only index 4 of the nine must be in its sorted place.
    std::nth_element(ms.begin(), ms.begin() + kRounds / 2, ms.end());
    return ms[kRounds / 2];
}

} // namespace eng
