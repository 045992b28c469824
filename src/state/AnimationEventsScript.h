#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Shows and hides a progress bar when an animation's events say so.
class AnimationEventsScript : public eng::Behaviour {
public:
    eng::ObjectRef progressBar;

    void showProgressBar();
    void hideProgressBar();

    static void describe(eng::TypeBuilder<AnimationEventsScript>& t);
};
