#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>

namespace eng {

class Transform;

// Where moving bodies are drawn this frame: their pose interpolated between the last two fixed
// steps, kept as a world-space offset from where the last step left them. The fixed step stays
// the simulation's; only pictures (and cameras that follow a body) use these poses, so that a
// frame without a step still shows motion. They last one frame: physics writes the bodies' after
// the frame's steps, a follow camera its own; a body without one is drawn where it is.
class DrawPoses {
public:
    void clear() { offsets_.clear(); }
    void set(const Transform& body, const glm::mat4& offset) { offsets_[&body] = offset; }
    bool empty() const { return offsets_.empty(); }

    // The offset of the transform or of its nearest ancestor that has one; nullptr when none does.
    const glm::mat4* offsetOf(const Transform& t) const;
    // A transform's world matrix as drawn.
    glm::mat4 drawnMatrix(const Transform& t) const;
    glm::vec3 drawnPosition(const Transform& t) const;
    glm::quat drawnRotation(const Transform& t) const;

private:
    std::unordered_map<const Transform*, glm::mat4> offsets_;
};

} // namespace eng
