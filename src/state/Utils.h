#pragma once

namespace eng {
class Device;
class Input;
} // namespace eng

// Screen scaling from the 800 x 480 design screen, and the back key.
class Utils {
public:
    static constexpr float kDesignWidth = 800.f, kDesignHeight = 480.f;

    // An x of the design screen as pixels of this screen, through a percentage.
    static float getX(const eng::Device& device, float valX);
    // A y of the design screen as pixels of this screen, through a percentage.
    static float getY(const eng::Device& device, float valY);
    // True in the frame in which the back key (Escape) went down.
    static bool isBackKeyPressed(const eng::Input& input);
};
