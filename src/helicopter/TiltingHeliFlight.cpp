/*
 * Flies the helicopter directly from the store's axes and tilts the visible model separately from
 * the object that moves. Turn, forward, sideways and vertical rates carry over between physics
 * steps, so motion builds up and fades gradually.
 */
#include "helicopter/TiltingHeliFlight.h"

#include "state/GameKeys.h"

#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

#include <algorithm>

void TiltingHeliFlight::describe(eng::TypeBuilder<TiltingHeliFlight>& t) {
    t.inherit<HeliFlight>();
}
ENG_REGISTER_COMPONENT(TiltingHeliFlight, "heli");

void TiltingHeliFlight::readPointer() {
    // Half the screen in whole pixels, so the centre reads 0.
    glm::vec2 screen = device().screenSize();
    // At least 1, since both halves are divisors below. On a screen 1920 wide, a pointer at x 1440
    // gives (1440 - 960) / 960 = 0.5.
    int halfW = std::max(1, int(screen.x) / 2), halfH = std::max(1, int(screen.y) / 2);
    glm::vec2 p = input().mousePosition();
    mousex = std::clamp((p.x - float(halfW)) / float(halfW), -1.f, 1.f);
    mousey = std::clamp((p.y - float(halfH)) / float(halfH), -1.f, 1.f);
}

void TiltingHeliFlight::tiltModel(float pitch, float roll) {
    if (!heliModel) return;
    eng::Transform& m = heliModel->transform();
    // The model's own yaw is read back so that only pitch and roll change.
    glm::vec3 e = m.localEulerAngles();
    m.setLocalEulerAngles({pitch, e.y, roll});
}

void TiltingHeliFlight::fixedUpdate() {
    const eng::Store& s = store();
    readPointer();
    turn(s.get(key::leftright));

    forw = 0.99f * forw + 0.01f * s.get(key::frwrdrev);
    move(0.f, 0.f, forw * topSpeed * 0.05f);

    // Left wins if both flags are set. With bankMaxS at 45, left rolls the model by -0.3 * -3 * 45
    // = 40.5 degrees.
    if (s.get(key::left) != 0.f) leftright = -0.3f;
    else if (s.get(key::right) != 0.f) leftright = 0.3f;
    else leftright = 0.f;
    // The turn flags decide the roll; the pointer only pitches the model.
    tiltModel(mousey * bankMaxF, leftright * -3.f * bankMaxS);

    side = 0.99f * side + 0.01f * leftright;
    move(side, 0.f, 0.f);

    const float u = s.get(key::up);
    float addend = 0.f;
    updown = 0.f;
    if (u > 0.f) {
        updown = 0.3f;
        addend = 0.003f;
    } else if (u < 0.f) {
        updown = -0.3f;
        addend = -0.003f;
    }
    // Only the sign of "up" counts: a held climb starts at 0.003 and levels off at 0.3 units per
    // step, where the 1% loss equals the addend.
    alti = 0.99f * alti + addend;
    move(0.f, alti, 0.f);
}
