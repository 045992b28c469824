#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
class ScreenTexture;
template <class T> class TypeBuilder;
} // namespace eng

// Sizes the screen-space texture on its object, once when it starts, from a
// pixel size on a stdResWidth × stdResHeight reference screen: scaled by
// height / stdResHeight on a portrait screen, else by width / stdResWidth.
class ScreenTextureSizer : public eng::Behaviour {
public:
    int pixelWidth = 155;
    int pixelHeight = 190;
    int stdResWidth = 480;
    int stdResHeight = 320;
    eng::ScreenTexture* SelfTexture = nullptr;

    void awake() override;
    void start() override;

    static void describe(eng::TypeBuilder<ScreenTextureSizer>& t);
};
