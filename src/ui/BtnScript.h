#pragma once
#include "ui/SpriteButton.h"

#include "platform/core/Behaviour.h"

#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// Pressed look of a sprite button seen by the scene's main camera: the
// pressed sprite and a click while the primary pointer went down on it, the
// normal sprite again on any release. Held controls (the horn, the flight
// pad) set no click.
class BtnScript : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BtnScript>& t);

    std::string normalBtnSprite; // resource paths
    std::string pressBtnSprite;
    std::string clickClip = "Audio/button"; // empty: silent
    ButtonHit hit;
    eng::Ray myRay;

    void update() override;

protected:
    virtual const eng::Camera* buttonCamera() const;
    void setSprite(const std::string& path);
};
