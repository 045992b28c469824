#pragma once
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Behaviour;

// Routines and delayed calls on game time, owned by behaviours.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}

    // Runs the routine at once up to its first wait, as a call would.
    void startRoutine(Behaviour* owner, const std::string& name, Routine routine);
    void stopRoutine(Behaviour* owner, const std::string& name);
    void delayedCall(Behaviour* owner, const std::string& name, float delay, std::function<void()> call);
    void cancelCalls(Behaviour* owner, const std::string& name);
    // Stops everything owned by the behaviour (it is going away).
    void forget(Behaviour* owner);
    // Resumes the routines and runs the calls whose time has come.
    void run();
    size_t pending() const;
    void clear();

private:
    struct Entry {
        Behaviour* owner = nullptr;
        std::string name;
        Routine routine;            // a routine, or
        std::function<void()> call; // a delayed call
        double due = 0.0;           // game time of a seconds wait or a call
        long long afterFrame = -1;  // a one-frame wait resumes in a later frame
        bool dead = false;
    };
    bool arm(Entry& e); // after a resume: false when the routine has finished
    void add(Entry e);

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<Entry> incoming_;
    bool running_ = false;
};

} // namespace eng
