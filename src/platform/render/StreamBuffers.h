#pragma once
#include "platform/render/Gl.h"
#include <cstddef>
#include <vector>

namespace eng {

// Streamed data goes into a fresh buffer for every upload of a frame: refilling a
// buffer that queued draws still use would make the driver wait for them.
class StreamBuffers {
public:
    StreamBuffers() = default;
    StreamBuffers(const StreamBuffers&) = delete;
    StreamBuffers& operator=(const StreamBuffers&) = delete;
    ~StreamBuffers();

    // The previous frame has finished with every buffer.
    void newFrame() { used_ = 0; }
    // A buffer for this frame's next upload, filled with the data and bound to GL_ARRAY_BUFFER.
    GLuint stream(const void* data, size_t bytes);

private:
    std::vector<GLuint> buffers_;
    size_t used_ = 0;
};

} // namespace eng
