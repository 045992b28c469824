/*
 * Runs routines and delayed calls from one list, each entry waiting for a game time or for a later
 * frame. A routine is resumed once when started and then by run, with arm recording its next wait.
 * Cancelling marks entries dead; run skips these and erases them after its loop, then takes over
 * the entries added meanwhile.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

namespace eng {

// A seconds wait leaves afterFrame at -1, which is how run tells the two kinds apart: 0.5 seconds
// armed at time 2.0 gives due 2.5, while a frame wait armed in frame 10 resumes in frame 11 at the
// earliest.
bool Scheduler::arm(Entry& e) {
    if (e.routine.done()) return false;
    switch (e.routine.wait()) {
    case Routine::Wait::Seconds: e.due = time_.time + e.routine.waitSeconds(); break;
    case Routine::Wait::Frame: e.afterFrame = time_.frameCount; break;
    case Routine::Wait::None: e.afterFrame = time_.frameCount; break; // awaited something else: next frame
    }
    return true;
}

void Scheduler::add(Entry e) {
    // Growing entries_ during a run could move its storage and break the reference the loop holds.
    if (running_) incoming_.push_back(std::move(e));
    else entries_.push_back(std::move(e));
}

void Scheduler::startRoutine(Behaviour* owner, const std::string& name, Routine routine) {
    if (!routine.valid()) return;
    Entry e;
    e.owner = owner;
    e.name = name;
    e.routine = std::move(routine);
    e.routine.resume();
    if (arm(e)) add(std::move(e));
}

void Scheduler::stopRoutine(Behaviour* owner, const std::string& name) {
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.owner == owner && e.name == name && e.routine.valid()) e.dead = true;
}

void Scheduler::delayedCall(Behaviour* owner, const std::string& name, float delay, std::function<void()> call) {
    Entry e;
    e.owner = owner;
    e.name = name;
    e.call = std::move(call);
    e.due = time_.time + delay;
    add(std::move(e));
}

// An empty name cancels all delayed calls of the owner; its routines stay.
void Scheduler::cancelCalls(Behaviour* owner, const std::string& name) {
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.owner == owner && e.call && (name.empty() || e.name == name)) e.dead = true;
}

void Scheduler::forget(Behaviour* owner) {
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.owner == owner) e.dead = true;
}

void Scheduler::run() {
    running_ = true;
    // Index loop: entries added meanwhile wait in incoming_ until the next run.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (e.call) {
            if (time_.time + 1e-9 < e.due) continue;
            e.dead = true;
            auto call = std::move(e.call);
            call();
            continue;
        }
        bool due = e.afterFrame >= 0 ? time_.frameCount > e.afterFrame : time_.time + 1e-9 >= e.due;
        if (!due) continue;
        e.afterFrame = -1;
        e.routine.resume();
        // The routine may have been stopped during its own resume, and a dead entry must not be
        // armed again.
        if (!entries_[i].dead && !arm(entries_[i])) entries_[i].dead = true;
    }
    running_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
    for (auto& e : incoming_)
        if (!e.dead) entries_.push_back(std::move(e));
    incoming_.clear();
}

size_t Scheduler::pending() const {
    size_t n = 0;
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (!e.dead) ++n;
    return n;
}

void Scheduler::clear() {
    entries_.clear();
    incoming_.clear();
}

} // namespace eng
