/*
 * Finds the screen texture on its own object in awake and sizes it in start from the reference
 * resolution. Nothing resizes it afterwards, so a later change of screen has no effect.
 */
#include "screen/MultiResGameObject.h"

#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/ScreenTexture.h"

void MultiResGameObject::describe(eng::TypeBuilder<MultiResGameObject>& t) {
    t.field("pixelWidth", &MultiResGameObject::pixelWidth)
        .field("pixelHeight", &MultiResGameObject::pixelHeight)
        .field("stdResWidth", &MultiResGameObject::stdResWidth)
        .field("stdResHeight", &MultiResGameObject::stdResHeight)
        .field("enabled", &MultiResGameObject::enabled);
}
ENG_REGISTER_COMPONENT(MultiResGameObject, "MultiResGameObject");

void MultiResGameObject::awake() {
    SelfTexture = object().getComponent<eng::ScreenTexture>();
}

void MultiResGameObject::start() {
    if (!SelfTexture) {
        log().warning("Failed to find a GUI Texture to use for MultiResGameObject!");
        return;
    }
    // A square screen counts as landscape, since only h > w picks the height.
    const float w = device().screenWidth(), h = device().screenHeight();
    // A reference size of 0 is a scene fault; it would give an infinite texture.
    const int ref = h > w ? stdResHeight : stdResWidth;
    if (ref <= 0) return;
    // On a 960 × 640 screen this is 960 / 480 = 2, so the default 155 × 190 becomes 310 × 380. One
    // factor serves both sides, which keeps the texture's proportions.
    const float f = (h > w ? h : w) / float(ref);
    SelfTexture->setPixelInset({0.f, 0.f, float(pixelWidth) * f, float(pixelHeight) * f});
}
