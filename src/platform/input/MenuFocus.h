#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;

// Keyboard and gamepad use of a screen made for the pointer. Placed once in
// a menu scene, it finds the buttons a player could click (sprite objects
// with a collider that a camera's ray reaches first, and screen-space
// UiButtons), moves a visible focus between them with the arrow keys, the
// d-pad or the left stick, and presses the focused one with Enter or the
// pad's A (Space) as a click of the primary pointer at its centre: down in
// the next frame, up in the frame after, so every screen script sees the
// press and release it expects. Escape and the pad's B already arrive as the
// back key. Moving the mouse hides the focus until a key moves it again.
class MenuFocus : public Behaviour {
public:
    glm::vec4 color{1.f, 0.82f, 0.2f, 1.f}; // of the focus frame

    struct Target {
        ObjectRef object;
        glm::vec4 rect{0.f}; // pixels from the bottom left: x, y, width, height
        glm::vec2 centre() const { return {rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f}; }
    };

    void update() override;
    void onScreenDraw() override;

    // What can be focused now, in scene order.
    std::vector<Target> targets() const;
    // The focused object, or nullptr.
    SceneObject* focused() const { return visible_ ? focus_.get() : nullptr; }

    static void describe(TypeBuilder<MenuFocus>& t);

private:
    enum class Click { None, Down, Up };
    void move(const std::vector<Target>& all, glm::vec2 dir);
    const Target* find(const std::vector<Target>& all, const SceneObject* o) const;
    glm::vec2 direction();
    void addSprites(std::vector<Target>& out) const;
    void addUiButtons(std::vector<Target>& out) const;

    ObjectRef focus_;
    glm::vec4 focusRect_{0.f};
    bool visible_ = false;
    Click click_ = Click::None;
    glm::vec2 clickAt_{0.f};
    glm::vec2 lastMouse_{-1.f};
    glm::vec2 stickWas_{0.f};
};

} // namespace eng
