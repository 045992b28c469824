/*
 * Keeps a ring of occlusion queries and adds their results to running totals as they arrive. Each
 * begin first gathers finished results, then opens the query at next_; end marks it pending and
 * advances, which makes next_ the oldest slot. Without GL_SAMPLES_PASSED every operation does
 * nothing.
 */
#include "platform/render/FragmentCounter.h"

namespace eng {

#ifdef GL_SAMPLES_PASSED
bool FragmentCounter::available() {
    return !gl::isEs();
}

void FragmentCounter::setOn(bool on) {
    // Turning it on where it is unavailable counts as turning it off.
    on = on && available();
    if (on == on_) return;
    if (!on) release();
    on_ = on;
    if (on_)
        for (Slot& s : slots_) glGenQueries(1, &s.query);
}

void FragmentCounter::begin(uint64_t pixels) {
    if (!on_ || open_) return;
    collect(false);
    Slot& s = slots_[next_];
    // The oldest query is still out after kFrames frames: take it now rather than lose it.
    if (s.pending) collect(true);
    glBeginQuery(GL_SAMPLES_PASSED, s.query);
    // Kept with the query so that both totals cover the same frames.
    s.pixels = pixels;
    open_ = true;
}

void FragmentCounter::end() {
    if (!open_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    slots_[next_].pending = true;
    next_ = (next_ + 1) % kFrames;
    open_ = false;
}

// In the order they were asked, so that a result never overtakes an older one.
void FragmentCounter::collect(bool wait) {
    for (size_t k = 0; k < kFrames; ++k) {
        Slot& s = slots_[(next_ + k) % kFrames];
        if (!s.pending) continue;
        GLuint ready = 0;
        if (!wait) glGetQueryObjectuiv(s.query, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!wait && !ready) return;
        GLuint64 samples = 0;
        glGetQueryObjectui64v(s.query, GL_QUERY_RESULT, &samples);
        fragments_ += samples;
        pixels_ += s.pixels;
        s.pending = false;
        // A blocking call takes only the oldest result, enough to free the slot begin needs.
        if (wait) return;
    }
}

void FragmentCounter::release() {
    // An open query is ended before it is deleted. Results still pending are dropped, but the
    // totals stay.
    if (open_) end();
    for (Slot& s : slots_) {
        if (s.query) glDeleteQueries(1, &s.query);
        s = {};
    }
}
#else
bool FragmentCounter::available() {
    return false;
}
void FragmentCounter::setOn(bool) {}
void FragmentCounter::begin(uint64_t) {}
void FragmentCounter::end() {}
void FragmentCounter::collect(bool) {}
void FragmentCounter::release() {}
#endif

FragmentCounter::~FragmentCounter() {
    release();
}

} // namespace eng
