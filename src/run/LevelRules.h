#pragma once
#include "run/LevelRun.h"

#include "platform/core/Behaviour.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

// A level's own rules, given in its file: it begins the level run as the
// scene loads, before any object starts.
class LevelRulesData : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<LevelRulesData>& t);

    float timeLimit = 300.f; // seconds
    int lives = 1;
    int earning = 150;  // cash for a finish with more than 90 % of the time left
    float bound = 60.f; // metres the truck may stray from the road
    // Cash for a finish with 50 to 90 %, 30 to 50 % and less than 30 % of the time left.
    std::vector<int> payBands{150, 120, 90};
    bool clockAtStart = false; // the clock runs from the start, not from the first touch of the road

    void awake() override;
};
