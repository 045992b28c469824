#pragma once
#include <glm/vec2.hpp>

namespace eng {
class SceneObject;
}

// The few tweens the HUD uses, in one place: local moves along one axis and
// scales of x and y, with a delay and an operation called by name on an
// object when done.
namespace hud_tweens {

enum class Axis { X, Y };
enum class Ease { OutBack, InBack };

void moveLocal(eng::SceneObject& object, Axis axis, float to, Ease ease, float duration, float delay,
               eng::SceneObject* onComplete = nullptr, const char* operation = nullptr);
void scaleXY(eng::SceneObject& object, glm::vec2 to, Ease ease, float duration, float delay,
             eng::SceneObject* onComplete = nullptr, const char* operation = nullptr);

} // namespace hud_tweens
