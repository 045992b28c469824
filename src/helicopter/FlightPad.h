#pragma once
#include "driving/DriverInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

namespace eng {
class Store;
template <class T> class TypeBuilder;
} // namespace eng

// The helicopter's controller on the desktop: six pointer handlers (bound to
// UI buttons) and the keys W, A, S, D and the up and down arrows hold one
// flag per direction, which in the controls phase become the helicopter's
// FlightInput, with the values of the touch pad. Hidden or paused, it asks
// for nothing.
class FlightPad : public eng::Behaviour, public FlightController {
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

    // The body not handed back to physics: what a level starts with.
    static void startKinematic(eng::Store& s);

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

    void fill(FlightInput& input) override;
    void start() override;
    void onDestroy() override;
    // Hidden controls (the pause menu) hear no release: nothing stays held.
    void onDisable() override;

private:
    void writeAxes(FlightInput& in) const;
    void readKeys();
    void checkVehiclesNamed(const std::string& id);
    eng::ObjectRef heli_; // the helicopter it flies
};
