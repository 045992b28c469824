#pragma once
#include <algorithm>
#include <vector>

// The fingers holding one on-screen control down: it stays held until the
// last of the fingers that pressed it lifts, wherever that finger is by then.
class FingerHold {
public:
    void press(int finger) {
        if (std::find(fingers_.begin(), fingers_.end(), finger) == fingers_.end()) fingers_.push_back(finger);
    }
    // True when this lift lets go of the control.
    bool lift(int finger) {
        auto it = std::find(fingers_.begin(), fingers_.end(), finger);
        if (it == fingers_.end()) return false;
        fingers_.erase(it);
        return fingers_.empty();
    }
    bool held() const { return !fingers_.empty(); }
    void clear() { fingers_.clear(); }

private:
    std::vector<int> fingers_;
};
