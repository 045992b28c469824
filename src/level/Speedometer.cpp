#include "level/Speedometer.h"

#include "level/LevelHud.h"
#include "vehicles/DriveScript.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

void Speedometer::describe(eng::TypeBuilder<Speedometer>& t) {
    t.field("hudScript", &Speedometer::hudScript)
        .field("needle", &Speedometer::needle)
        .field("readout", &Speedometer::readout)
        .field("topSpeed", &Speedometer::topSpeed)
        .field("sweep", &Speedometer::sweep);
}
ENG_REGISTER_COMPONENT(Speedometer, "Speedometer");

float Speedometer::needleAngle(float speed) const {
    // A top speed of 0 or less gives share 0 and avoids the division.
    float share = topSpeed > 0.f ? std::clamp(std::abs(speed) / topSpeed, 0.f, 1.f) : 0.f;
    // With the defaults, speed 0 gives 120 degrees, 50 gives 0, and 100 or more gives -120.
    return sweep / 2.f - sweep * share;
}

void Speedometer::update() {
    const DriveScript* truck = hudScript ? hudScript->driveScript.get() : nullptr;
    // A level without a truck (a helicopter's) has no road speed: a dial stuck at 0 would only mislead.
    if (!truck) {
        object().setActive(false);
        return;
    }
    // Reversing reads as a speed too: the dial has no negative side.
    float speed = std::abs(truck->speedKmh);
    if (needle) needle->transform().setLocalEulerAngles({0.f, 0.f, needleAngle(speed)});
    int figures = int(std::lround(speed));
    if (figures == shown_ || !readout) return;
    shown_ = figures;
    if (auto* text = readout->getComponent<eng::TextMesh>()) text->text = std::to_string(figures);
}
