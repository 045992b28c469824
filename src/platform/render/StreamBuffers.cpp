/*
 * Hands out buffers in order of use and creates one only when a frame needs more than exist.
 */
#include "platform/render/StreamBuffers.h"

namespace eng {

StreamBuffers::~StreamBuffers() {
    glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
}

GLuint StreamBuffers::stream(const void* data, size_t bytes) {
    if (used_ == buffers_.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        buffers_.push_back(b);
    }
    GLuint b = buffers_[used_++];
    glBindBuffer(GL_ARRAY_BUFFER, b);
    // Replaces the whole store, so a reused buffer can take data of a different size.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    return b;
}

} // namespace eng
