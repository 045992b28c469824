#include "controls/SteeringWheel.h"

#include "run/LevelRun.h"
#include "vehicles/DriveScript.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenDraw.h"
#include "platform/store/Store.h"
#include "state/GameKeys.h"

#include <algorithm>
#include <cmath>

void SteeringWheel::describe(eng::TypeBuilder<SteeringWheel>& t) {
    t.field("isMouseUp", &SteeringWheel::isMouseUp)
        .field("touchRectTexture", &SteeringWheel::touchRectTexture)
        .field("stx", &SteeringWheel::stx)
        .field("sty", &SteeringWheel::sty)
        .field("driveScript", &SteeringWheel::driveScript)
        .field("p1", &SteeringWheel::p1)
        .field("angle2", &SteeringWheel::angle2)
        .field("angle1", &SteeringWheel::angle1)
        .field("total", &SteeringWheel::total)
        .field("isPaused", &SteeringWheel::isPaused)
        .field("Platform", &SteeringWheel::Platform)
        .op("OnUp", &SteeringWheel::OnUp)
        .op("Pause", &SteeringWheel::pauseBinding);
}
ENG_REGISTER_COMPONENT(SteeringWheel, "Rotation");

float SteeringWheel::screenWidth() const {
    return device().screenWidth();
}
float SteeringWheel::screenHeight() const {
    return device().screenHeight();
}

void SteeringWheel::start() {
    layout();

    eng::SceneObject* truck = runtime().service<LevelRun>().playerVehicle();
    driveScript.reset(truck ? truck->getComponent<DriveScript>() : nullptr);

    Platform = device().platformCode();
}

void SteeringWheel::layout() {
    laidOutFor_ = device().screenSize();
    sty = screenHeight() * 0.5416667f;
    stx = screenWidth() * 0.0125f;
    // A share of the width, as on the 5:3 reference screen, but never past
    // the bottom edge of a wider one.
    float side = std::min(0.275f * screenWidth(), screenHeight() - sty);
    steeringRect = {stx, sty, side, side};
    float area = 0.5f * screenWidth();
    steeringRect2 = {stx - 0.1125f * screenWidth(), sty - 0.1875f * screenHeight(), area, area};
}

void SteeringWheel::pauseBinding(const std::string& arg) {
    Pause(arg == "true" || arg == "1");
}

glm::vec2 SteeringWheel::centre() const {
    return {stx + steeringRect.width / 2.f, screenHeight() - sty - steeringRect.height / 2.f};
}

bool SteeringWheel::isInBounds(glm::vec2 point) const {
    const eng::DrawRect& r = steeringRect2;
    float x = point.x, y = screenHeight() - point.y;
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

float SteeringWheel::GetAngleOfLineBetweenTwoPoints(glm::vec2 a, glm::vec2 b) {
    return std::atan2(b.y - a.y, b.x - a.x) * 57.295776f;
}

void SteeringWheel::setSteer(float value) {
    if (driveScript) driveScript->steer = value;
}

void SteeringWheel::clampTotal() {
    total = std::clamp(total, -kMaxTurn, kMaxTurn);
}

void SteeringWheel::OnDown(glm::vec2 point) {
    isMouseUp = false;
    p1 = point;
    angle1 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
}

void SteeringWheel::OnDrag(glm::vec2 point) {
    // The stored point is measured, so the current one counts one drag later.
    angle2 = GetAngleOfLineBetweenTwoPoints(centre(), p1);
    clampTotal();
    int b = int(angle2);
    int c = int(angle1);
    if (b != c) {
        // Angles grow anticlockwise, so a clockwise turn raises the total. A
        // step across 0 or 180 degrees is dropped rather than misread.
        bool changed = false;
        if (b < 0 && c < 0) {
            total += float(std::abs(b) - std::abs(c));
            changed = true;
        } else if (b > 0 && c > 0) {
            total += float(std::abs(c) - std::abs(b));
            changed = true;
        }
        if (changed && driveScript) setSteer(total / driveScript->divider);
    }
    angle1 = angle2;
    p1 = point;
}

void SteeringWheel::OnUp() {
    angle1 = angle2;
    isMouseUp = true;
}

void SteeringWheel::update() {
    // A resized or turned screen moves the wheel with the rest of the HUD.
    if (device().screenSize() != laidOutFor_) layout();
    if (isPaused) return;
    if (Platform == eng::platform::DesktopHost) editorInput();
    else touchInput();
    if (isMouseUp) returnToCentre();
}

void SteeringWheel::editorInput() {
    const eng::Input& in = input();
    float h = in.axis("Horizontal");
    // A held key turns the wheel to full lock at once, as the truck's own
    // key steering did.
    if (h != 0.f && driveScript) {
        isMouseUp = false;
        total = h * driveScript->maxSteer * driveScript->divider;
        setSteer(total / driveScript->divider);
    }
    // Letting go of the keys lets the wheel spin back, as lifting a finger does.
    if (h == 0.f && keySteering_ && !mouseSteering_) OnUp();
    keySteering_ = h != 0.f;
    // The mouse is a finger on the other controls too, so only a click on
    // the wheel's own area turns it.
    if (in.mouseButtonDown(0) && isInBounds(in.mousePosition())) {
        OnDown(in.mousePosition());
        mouseSteering_ = true;
    }
    if (!mouseSteering_) return;
    if (in.mouseButton(0)) {
        OnDrag(in.mousePosition());
    } else {
        OnUp();
        mouseSteering_ = false;
    }
}

void SteeringWheel::touchInput() {
    // The wheel keeps its own finger by id: other fingers coming and going
    // (a pedal, the horn) neither turn it nor let it go.
    const eng::Input& in = input();
    for (int i = 0; i < in.touchCount(); ++i) {
        const eng::Touch& t = in.touch(i);
        if (t.phase == eng::TouchPhase::Began && steeringFinger < 0 && isInBounds(t.position)) {
            OnDown(t.position);
            steeringFinger = t.fingerId;
        }
        if (t.fingerId != steeringFinger) continue;
        if (t.phase == eng::TouchPhase::Moved && isInBounds(t.position)) {
            OnDrag(t.position);
        } else if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Cancelled) {
            OnUp();
            steeringFinger = -1;
        }
    }
    if (in.touchCount() == 0) {
        OnUp();
        steeringFinger = -1;
    }
}

void SteeringWheel::returnToCentre() {
    // A fixed step per frame, a fraction of the screen width.
    float rate = 0.0175f * screenWidth();
    float divider = driveScript ? driveScript->divider : 10.f;
    if (total > 0.f) {
        total -= rate;
        if (total < 0.f) {
            total = 0.f;
            isMouseUp = false;
        }
        setSteer(total / divider);
    } else if (total < 0.f) {
        total += rate;
        if (total > 0.f) {
            total = 0.f;
            isMouseUp = false;
        }
        setSteer(total / divider);
    }
}

void SteeringWheel::onScreenDraw() {
    clampTotal();
    glm::vec2 pivot{stx + steeringRect.width / 2.f, sty + steeringRect.height / 2.f};
    constexpr float kDepth = 2.f;
    eng::ScreenDraw::texture(runtime(), touchRectTexture, steeringRect, total, pivot, kDepth, glm::vec4(1.f));
}
