/*
 * Declares static helpers that turn pixel values into ratios or fractions of a screen.
 */
#pragma once

namespace eng {
class Device;
}

// Conversions between a 960 × 640 design screen and the display.
class UtilsGUITexture {
public:
    // Kept as floats so that the divisions keep their fractions.
    static constexpr float DESIGN_SCREEN_WIDTH_PIXELS = 960.f;
    static constexpr float DESIGN_SCREEN_HEIGHT_PIXELS = 640.f;

    static float getRatioOfX(const eng::Device& device);
    static float getRatioOfY(const eng::Device& device);
    static float getScaledWidth(float value);
    static float getScaledHeight(float value);
    // Takes display pixels, unlike getScaledWidth, which takes design pixels.
    static float getScaledPositionX(const eng::Device& device, float value);
    static float getScaledPositionY(const eng::Device& device, float value);
};
