/*
 * Plain divisions without state: by the design size for ratios and design fractions, by the
 * display's resolution for positions. The display's resolution must not be zero where it is the
 * divisor.
 */
#include "screen/UtilsGUITexture.h"

#include "platform/device/Device.h"

// A display 1920 pixels wide gives 2.
float UtilsGUITexture::getRatioOfX(const eng::Device& device) {
    return device.displayResolution().x / DESIGN_SCREEN_WIDTH_PIXELS;
}

float UtilsGUITexture::getRatioOfY(const eng::Device& device) {
    return device.displayResolution().y / DESIGN_SCREEN_HEIGHT_PIXELS;
}

// Gives a fraction of the design width, whatever the display: 480 becomes 0.5.
float UtilsGUITexture::getScaledWidth(float value) {
    return value / DESIGN_SCREEN_WIDTH_PIXELS;
}

float UtilsGUITexture::getScaledHeight(float value) {
    return value / DESIGN_SCREEN_HEIGHT_PIXELS;
}

float UtilsGUITexture::getScaledPositionX(const eng::Device& device, float value) {
    return value / device.displayResolution().x;
}

float UtilsGUITexture::getScaledPositionY(const eng::Device& device, float value) {
    return value / device.displayResolution().y;
}
