#pragma once
#include <glm/vec2.hpp>
#include <vector>

namespace eng {
class Runtime;
class SceneObject;
} // namespace eng

namespace app {

// Where the current scene has something to press, in screen pixels (origin
// bottom left): the centre of every sprite button a camera shows (an active
// object with a collider and a sprite, inside that camera's viewport) and of
// every enabled screen-space UI button. While the advertising SDK shows a
// dialog or a full-screen card, only its buttons (object nullptr).
struct ScreenControl {
    glm::vec2 point;
    const eng::SceneObject* object;
};
std::vector<ScreenControl> screenControls(const eng::Runtime& runtime);

} // namespace app
