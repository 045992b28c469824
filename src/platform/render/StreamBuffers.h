#pragma once
#include "platform/render/Gl.h"
#include <cstddef>
#include <vector>

namespace eng {

// Streamed data goes into a fresh buffer for every upload of a frame: refilling a
// buffer that queued draws still use would make the driver wait for them. Each
// frame in flight has its own set, so a frame refills only the buffers of the
// frame whose fence it waited for.
class StreamBuffers {
public:
    explicit StreamBuffers(size_t framesInFlight) : sets_(framesInFlight) {}
    StreamBuffers(const StreamBuffers&) = delete;
    StreamBuffers& operator=(const StreamBuffers&) = delete;
    ~StreamBuffers();

    // The frame that used the next set has finished with it.
    void newFrame() {
        set_ = (set_ + 1) % sets_.size();
        used_ = 0;
    }
    // A buffer for this frame's next upload, filled with the data and bound to GL_ARRAY_BUFFER.
    GLuint stream(const void* data, size_t bytes);

private:
    std::vector<std::vector<GLuint>> sets_;
    size_t set_ = 0, used_ = 0;
};

} // namespace eng
