#pragma once

#include <initializer_list>
#include <string>

namespace eng {
class Device;
class Input;
class Runtime;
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
    // The screen one back from this one: the screen the player came from
    // when it is one of `cameFrom`, else `otherwise`.
    static std::string backScene(const eng::Runtime& runtime, std::initializer_list<const char*> cameFrom,
                                 const char* otherwise);
};
