#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {
template <class T> class TypeBuilder;
}

// A follow camera on the truck that the player orbits and raises by dragging
// a finger (or the mouse on the desktop) over the screen outside the
// control areas. Rectangles are x, y, width, height in pixels from the top
// left, laid out on a 960 × 640 design screen and scaled to the real one.
class SmoothFollow : public eng::Behaviour {
public:
    static constexpr float kDesignWidth = 960.f, kDesignHeight = 640.f;

    eng::ObjectRef target;
    float distance = 10.f;
    float height = 5.f; // not used by the follow step
    float heightDamping = 2.f;
    float rotationDamping = 3.f;
    float wantedRotationAngle = 0.f, wantedHeight = 0.f;
    glm::quat currentRotation{1.f, 0.f, 0.f, 0.f};
    float currentRotationAngle = 0.f, currentHeight = 0.f;
    float angle_offsetX = 0.f;  // side angle added by dragging, degrees
    float height_offsetY = 0.f; // height above the target, m
    glm::vec2 touch1{0.f}, touch2{0.f};
    int platform = 0;
    glm::vec4 rect1{0.f}, rect2{0.f}, rect3{0.f};

    void SetTarget();
    float getX(float v) const;
    float getY(float v) const;
    // Whether a pointer position (pixels, origin bottom left) lies in a control area.
    bool inControls(glm::vec2 position) const;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

    static void describe(eng::TypeBuilder<SmoothFollow>& t);

private:
    void dragBegan(glm::vec2 at);
    void drag(glm::vec2 at, float divisor);
    void dragEnded();
    void mouseDrag();
    void touchDrag();
};
