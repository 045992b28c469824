/*
 * Scales a screen texture's width and height by one shared factor, taken from the screen's longer
 * side, so its proportions hold. awake() looks up the texture that start() then sizes, and without
 * one start() logs a warning and leaves.
 */
#include "screen/ScreenTextureSizer.h"

#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/ScreenTexture.h"

void ScreenTextureSizer::describe(eng::TypeBuilder<ScreenTextureSizer>& t) {
    t.field("pixelWidth", &ScreenTextureSizer::pixelWidth)
        .field("pixelHeight", &ScreenTextureSizer::pixelHeight)
        .field("stdResWidth", &ScreenTextureSizer::stdResWidth)
        .field("stdResHeight", &ScreenTextureSizer::stdResHeight)
        .field("enabled", &ScreenTextureSizer::enabled);
}
ENG_REGISTER_COMPONENT(ScreenTextureSizer, "MultiResGameObject");

void ScreenTextureSizer::awake() {
    SelfTexture = object().getComponent<eng::ScreenTexture>();
}

void ScreenTextureSizer::start() {
    if (!SelfTexture) {
        log().warning("Failed to find a GUI Texture to use for MultiResGameObject!");
        return;
    }
    const float w = device().screenWidth(), h = device().screenHeight();
    // A reference size of 0 is a scene fault; it would give an infinite texture.
    const int ref = h > w ? stdResHeight : stdResWidth;
    if (ref <= 0) return;
    // On 960 × 640 the factor is 960 / 480 = 2, so 155 × 190 becomes 310 × 380; on 640 × 960 it is
    // 960 / 320 = 3.
    const float f = (h > w ? h : w) / float(ref);
    SelfTexture->setPixelInset({0.f, 0.f, float(pixelWidth) * f, float(pixelHeight) * f});
}
