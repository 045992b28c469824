#pragma once
#include "platform/render/GlProgram.h"

#include "platform/render/Gl.h"
#include <glm/vec2.hpp>
#include <string>

namespace eng {

// An offscreen colour and depth buffer for the 3D cameras at a fraction of the
// screen's size, stretched over the screen afterwards: the rasteriser shades
// fewer pixels while the screen's UI, drawn after it at full size, stays sharp.
class SceneTarget {
public:
    SceneTarget() = default;
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;
    ~SceneTarget();

    // False when the stretching shader does not build.
    bool init(std::string& error);
    // Binds the buffer for a frame of this screen size at this scale; false (and
    // nothing bound) at full scale or when the buffer cannot be made.
    bool begin(glm::vec2 screen, float scale);
    // Stretches what was drawn over the screen, which sits at origin in the window's
    // framebuffer; that framebuffer is bound afterwards.
    void resolve(glm::vec2 origin);

private:
    bool allocate(glm::ivec2 size);
    void release();

    GlProgram program_;
    GLuint vao_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
    glm::ivec2 size_{0}, screen_{0};
    bool failed_ = false;
};

} // namespace eng
