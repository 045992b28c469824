#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ScreenDraw.h"

#include <glm/vec2.hpp>
#include <string>

namespace eng {
template <class T> class TypeBuilder;
} // namespace eng

// The on-screen steering wheel: a finger (kept by its id) or a click on its
// area turns the picture about its centre up to three quarters of a turn
// either way, the steering keys hold it at full lock, and a released wheel
// spins back to the centre at a fixed rate per second. The truck's
// controller turns it in the controls phase and steers by its angle.
class SteeringWheel : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<SteeringWheel>& t);

    bool isMouseUp = false;
    eng::DrawRect steeringRect; // origin top left, y down
    eng::DrawRect steeringRect2;
    std::string touchRectTexture; // resource path of the wheel picture
    float stx = 0.f, sty = 0.f;
    glm::vec2 p1{0.f};
    float angle2 = 0.f;
    float angle1 = 0.f;
    float total = 0.f;
    bool isPaused = false;
    int Platform = 0;
    // Wheel degrees a second a released wheel spins back: the pace it has
    // always had at 60 frames a second on a 1280-wide screen.
    static constexpr float kReturnRate = 0.0175f * 1280.f * 60.f;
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

    // One frame of steering: dt seconds of the pointers, fingers and keys;
    // fullLock is where the keys hold the wheel (wheel degrees).
    void turn(const eng::Input& in, float dt, float fullLock);
    void start() override;
    void update() override;
    void onScreenDraw() override;

private:
    void layout();
    glm::vec2 laidOutFor_{0.f}; // the screen size the wheel was placed for
    void editorInput(const eng::Input& in, float fullLock);
    bool keySteering_ = false;   // the steering keys turned the wheel last frame
    bool mouseSteering_ = false; // a click on the wheel is turning it
    void touchInput(const eng::Input& in);
    void returnToCentre(float dt);
    void clampTotal();
    float screenWidth() const;
    float screenHeight() const;
};
