#pragma once
#include "run/LevelRun.h"

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

// The level run of the scene a component belongs to.
inline LevelRun& levelRunOf(const eng::Component& c) {
    return c.runtime().service<LevelRun>();
}
