#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace eng {
class Store;
template <class T> class TypeBuilder;
} // namespace eng
class DriveScript;

// The helicopter's screen-space buttons and keyboard: six pointer handlers
// (bound to UI buttons) and the keys W, A, S, D and the up and down arrows
// hold one flag per direction, which every frame become the input axes
// "frwrdrev", "leftright" and "up", with the values of the touch pad.
class FlightPad : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FlightPad>& t);

    bool isforwardPressed = false;
    bool isReversePressed = false;
    bool isLeftPressed = false;
    bool isRightPressed = false;
    bool isUpPressed = false;
    bool isDownPressed = false;
    std::vector<eng::ObjectRef> vehicles;
    eng::ObjectRef Vehicle;
    eng::Ref<DriveScript> driveScript;

    // The three axes at rest and the body not handed back to physics: what a level starts with.
    static void clearFlightInput(eng::Store& s);

    void onPointerDownforwardButton() { isforwardPressed = true; }
    void onPointerUpforwardButton() { isforwardPressed = false; }
    void onPointerDownReverseButton() { isReversePressed = true; }
    void onPointerUpReverseButton() { isReversePressed = false; }
    void onPointerDownLeftButton();
    void onPointerUpLeftButton();
    void onPointerDownRightButton() { isRightPressed = true; }
    void onPointerUpRightButton() { isRightPressed = false; }
    void onPointerDownUpButton() { isUpPressed = true; }
    void onPointerUpUpButton() { isUpPressed = false; }
    void onPointerDownDownButton() { isDownPressed = true; }
    void onPointerUpDownButton() { isDownPressed = false; }
    void checkVehicles(int id);

    void start() override;
    void update() override;
    // Hidden controls (the pause menu) hear no release: nothing stays held.
    void onDisable() override;

private:
    void writeAxes();
    void readKeys();
    void checkVehiclesNamed(const std::string& id);
};
