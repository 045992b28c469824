/*
 * Hands out the current set's buffers in order, adding one when they run out, so sets only grow
 * until destruction.
 */
#include "platform/render/StreamBuffers.h"

namespace eng {

StreamBuffers::~StreamBuffers() {
    for (auto& buffers : sets_) glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
}

GLuint StreamBuffers::stream(const void* data, size_t bytes) {
    auto& buffers = sets_[set_];
    if (used_ == buffers.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        buffers.push_back(b);
    }
    GLuint b = buffers[used_++];
    glBindBuffer(GL_ARRAY_BUFFER, b);
    // Respecifies the whole store, so a reused buffer may change size.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
    return b;
}

} // namespace eng
