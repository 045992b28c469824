#pragma once
#include "platform/core/Behaviour.h"

namespace eng {
class SpriteRenderer;
template <class T> class TypeBuilder;
} // namespace eng

// Fits a world-space sprite object laid out for an x × y reference screen
// to this screen's aspect, once when it starts: the display is set to
// landscape, and the object's local x scale and x position are multiplied
// by (W / H) / (x / y), with W and H the screen size read before that.
// AspectFitTree and AspectFitSelf differ only in where their sprite
// renderer is looked up.
class AspectFit : public eng::Behaviour {
public:
    float x = 800.f;
    float y = 480.f;
    eng::SpriteRenderer* render = nullptr;

    void start() override;

protected:
    virtual eng::SpriteRenderer* findRenderer() const = 0;

    template <class T> static void describeFields(eng::TypeBuilder<T>& t);
};

// The aspect fit with the first sprite renderer of the object or its children.
class AspectFitTree : public AspectFit {
public:
    static void describe(eng::TypeBuilder<AspectFitTree>& t);

protected:
    eng::SpriteRenderer* findRenderer() const override;
};

// The aspect fit with the sprite renderer of the object itself.
class AspectFitSelf : public AspectFit {
public:
    static void describe(eng::TypeBuilder<AspectFitSelf>& t);

protected:
    eng::SpriteRenderer* findRenderer() const override;
};
