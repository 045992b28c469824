#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ScreenDraw.h"

#include <glm/vec2.hpp>
#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;

// The on-screen steering wheel, the one writer of the player's truck's
// steering: a finger turns the picture about its centre up to three quarters
// of a turn either way, on the desktop the arrow keys turn it to full lock,
// and a released wheel spins back to the centre at a fixed rate per frame.
class SteeringWheel : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<SteeringWheel>& t);

    bool isMouseUp = false;
    eng::DrawRect steeringRect; // origin top left, y down
    eng::DrawRect steeringRect2;
    std::string touchRectTexture; // resource path of the wheel picture
    float stx = 0.f, sty = 0.f;
    eng::Ref<DriveScript> driveScript;
    glm::vec2 p1{0.f};
    float angle2 = 0.f;
    float angle1 = 0.f;
    float total = 0.f;
    bool isPaused = false;
    int Platform = 0;
    int steeringFinger = -1; // the finger turning the wheel, by its id; -1 none

    static constexpr float kMaxTurn = 270.f;

    void OnDown(glm::vec2 point);
    void OnDrag(glm::vec2 point);
    void OnUp();
    bool isInBounds(glm::vec2 point) const;
    static float GetAngleOfLineBetweenTwoPoints(glm::vec2 a, glm::vec2 b);
    void Pause(bool paused) { isPaused = paused; }
    // Scene binding of Pause: "true"/"1" pauses, anything else resumes.
    void pauseBinding(const std::string& arg);

    // Wheel centre, origin bottom left like touch positions.
    glm::vec2 centre() const;

    void start() override;
    void update() override;
    void onScreenDraw() override;

private:
    void layout();
    glm::vec2 laidOutFor_{0.f}; // the screen size the wheel was placed for
    void editorInput();
    bool keySteering_ = false;   // the steering keys turned the wheel last frame
    bool mouseSteering_ = false; // a click on the wheel is turning it
    void touchInput();
    void returnToCentre();
    void setSteer(float value);
    void clampTotal();
    float screenWidth() const;
    float screenHeight() const;
};
