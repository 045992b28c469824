/*
 * Draws the 3D view into a smaller colour and depth buffer and stretches the result over the
 * window. init must succeed once, since begin refuses without the vertex array it makes. Each
 * frame then pairs begin, which binds the buffer and remakes it when the size changes, with
 * resolve, which samples its colour texture. When begin returns false, no offscreen image was
 * started and resolve has nothing new to show.
 */
#include "platform/render/SceneTarget.h"

#include "platform/render/Shaders.h"

#include <glm/common.hpp>

namespace eng {

SceneTarget::~SceneTarget() {
    release();
    glDeleteVertexArrays(1, &vao_);
}

bool SceneTarget::init(std::string& error) {
    if (!program_.build(shaders::stretchVertex, shaders::stretchFragment, error)) return false;
    program_.use();
    // The sampler's unit is stored in the program, so setting it once here serves every resolve,
    // which binds the colour texture to unit 0.
    glUniform1i(program_.uniform("uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    return true;
}

void SceneTarget::release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release harmless, as GL ignores deletes of 0, and the zero size
    // makes the next begin allocate again.
    fbo_ = colour_ = depth_ = 0;
    size_ = glm::ivec2(0);
}

bool SceneTarget::allocate(glm::ivec2 size) {
    release();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    size_ = size;
    return true;
}

bool SceneTarget::begin(glm::vec2 screen, float scale) {
    if (scale >= 1.f && fbo_) release(); // back at full size: the smaller target is not kept
    if (scale >= 1.f || failed_ || !vao_) return false;
    screen_ = glm::ivec2(screen);
    // A 1280x720 screen at scale 0.5 gives 640x360. The lower limit of 1 keeps a tiny screen or
    // scale from asking for an empty texture.
    glm::ivec2 size = glm::max(glm::ivec2(glm::round(screen * scale)), glm::ivec2(1));
    if (size != size_ && !allocate(size)) {
        failed_ = true; // drawn at full size from now on
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

// A drawn triangle rather than a framebuffer blit: the software rasteriser scales
// a blit far more slowly than it samples a texture.
void SceneTarget::resolve(glm::vec2 origin) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(GLint(origin.x), GLint(origin.y), screen_.x, screen_.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    program_.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth writes are switched back on because the mask also governs depth clears; the other
    // states disabled above stay off for whoever draws next.
    glDepthMask(GL_TRUE);
}

} // namespace eng
