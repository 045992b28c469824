/*
 * Scales design coordinates to the device's pixels, forwards the back key, and picks the scene to
 * go back to.
 */
#include "state/Utils.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

float Utils::getX(const eng::Device& device, float valX) {
    // For valX 400: 400 / 800 * 100 = 50 percent, so half the screen's width.
    return (valX / kDesignWidth * 100.f) / 100.f * device.screenWidth();
}

float Utils::getY(const eng::Device& device, float valY) {
    return (valY / kDesignHeight * 100.f) / 100.f * device.screenHeight();
}

bool Utils::isBackKeyPressed(const eng::Input& input) {
    return input.backKeyDown();
}

std::string Utils::backScene(const eng::Runtime& runtime, std::initializer_list<const char*> cameFrom,
                             const char* otherwise) {
    for (const char* scene : cameFrom)
        if (runtime.previousSceneName() == scene) return scene;
    // Reached when no name equals the previous scene's, and also when the list is empty.
    return otherwise;
}
