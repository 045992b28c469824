#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

namespace eng {
template <class T> class TypeBuilder;
}

// Career (writes "Level" 1) or free mode ("Level" 0), both on to the truck
// selection; back, or the back key held, to the main menu.
class ModeSelectionScript : public eng::Behaviour {
public:
    eng::ObjectRef carrerButton;
    eng::ObjectRef freemodeButton;
    eng::ObjectRef backButton;
    ButtonHit hit;
    eng::Ray myRay;

    void update() override;

    static void describe(eng::TypeBuilder<ModeSelectionScript>& t);
};
