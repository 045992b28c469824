#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

// A routine is a coroutine that waits on game time:
//   eng::Routine crashRoutine() { co_await eng::WaitSeconds{2.f}; hud->consumeLife(); }
// It is started with Behaviour::startRoutine and resumed by the Scheduler.
class Routine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0.f;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { wait = Wait::None; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    // Runs until the next wait; returns false once the routine has finished.
    bool resume() {
        if (done()) return false;
        h_.promise().wait = Wait::None;
        h_.resume();
        return !h_.done();
    }
    Wait wait() const { return h_ ? h_.promise().wait : Wait::None; }
    float waitSeconds() const { return h_ ? h_.promise().seconds : 0.f; }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// co_await WaitSeconds{2.f}: resume after two seconds of game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
    void await_resume() const noexcept {}
};

} // namespace eng
