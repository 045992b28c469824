#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <vector>

namespace eng {
class Camera;
template <class T> class TypeBuilder;
} // namespace eng

// A model browser without ownership: select writes "Truck" = index + 1 and
// goes to the free-driving level when "Level" is 0, else to the level
// selection; back, or the back key held, returns to the mode selection.
class VehicleSelection : public eng::Behaviour {
public:
    eng::Ref<eng::Camera> HudCamera;
    eng::ObjectRef leftButton, rightButton;
    eng::ObjectRef backButton;
    eng::ObjectRef selectButton;
    std::vector<eng::ObjectRef> List;
    int selectedTruck = 0;
    ButtonHit hit;
    eng::Ray myRay;

    void update() override;

    static void describe(eng::TypeBuilder<VehicleSelection>& t);

private:
    void select();
};
