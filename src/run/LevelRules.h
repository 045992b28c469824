#pragma once
#include "run/LevelRun.h"

#include "platform/core/Behaviour.h"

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
    int earning = 150;         // cash for a finish with more than 90 % of the time left
    float bound = 60.f;        // metres the truck may stray from the road
    bool clockAtStart = false; // the clock runs from the start, not from the first touch of the road

    void awake() override;
};
