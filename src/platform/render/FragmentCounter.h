#pragma once
#include "platform/render/Gl.h"

#include <array>
#include <cstdint>

namespace eng {

// Counts the fragments that pass the depth test while it is open, with an occlusion query per
// frame read back frames later, so that counting never waits for the GPU. Desktop GL only:
// GLES 3 and WebGL 2 can ask only whether any sample passed.
class FragmentCounter {
public:
    FragmentCounter() = default;
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;
    ~FragmentCounter();

    static bool available();
    void setOn(bool on);
    bool on() const { return on_; }

    // Around the drawing to count; pixels: how many the drawing covers.
    void begin(uint64_t pixels);
    void end();
    // Fragments and pixels of every frame whose count has come back so far.
    uint64_t fragments() const { return fragments_; }
    uint64_t pixels() const { return pixels_; }

private:
    void collect(bool wait);
    void release();

    static constexpr size_t kFrames = 4; // queries in flight at most
    struct Slot {
        GLuint query = 0;
        uint64_t pixels = 0;
        bool pending = false;
    };
    std::array<Slot, kFrames> slots_{};
    size_t next_ = 0;
    bool on_ = false, open_ = false;
    uint64_t fragments_ = 0, pixels_ = 0;
};

} // namespace eng
