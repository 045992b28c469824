#pragma once
#include "platform/core/SceneObject.h"

#include <vector>

// What the two model browsers share: showing one model of the list and the
// arrows that lead off it.
namespace model_browser {

// Every model inactive, then model k active (when k is an index of the list).
void show(const std::vector<eng::ObjectRef>& models, int k);

// Both arrows in between; at the first index the left one hidden, at the
// last the right one hidden, tested in that order.
void arrows(eng::ObjectRef& left, eng::ObjectRef& right, int n, int max);

} // namespace model_browser
