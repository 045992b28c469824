/*
 * Turns one-finger or mouse drags into a side angle and a height, which lateUpdate() passes to the
 * shared follow step once the frame's input has been read. start() must run before the first drag,
 * as it picks mouse or touch handling and scales the control areas to the screen. A drag adds to
 * the two offsets and raises the damping rates; its end slows the turning again.
 */
#include "cameras/SmoothFollow.h"

#include "cameras/FollowStep.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

void SmoothFollow::SetTarget() {
    target.reset(runtime().findWithTag("Truck"));
}

// Scales a design length to the real screen: 480 of the 960 design units become 960 pixels on a
// screen 1920 wide.
float SmoothFollow::getX(float v) const {
    return v / kDesignWidth * device().screenWidth();
}

float SmoothFollow::getY(float v) const {
    return v / kDesignHeight * device().screenHeight();
}

void SmoothFollow::awake() {
    SetTarget();
}

void SmoothFollow::start() {
    platform = device().platformCode();
    rect1 = {getX(0), getY(150), getX(380), getY(380)};
    rect2 = {getX(570), getY(340), getX(260), getY(140)};
    rect3 = {getX(680), getY(200), getX(120), getY(160)};
}

// The pointer's y counts from the bottom and the rectangles' from the top, so y is flipped first.
// On a 960 × 640 screen a pointer at (100, 300) becomes (100, 340), inside rect1, which spans 150
// to 530 down the screen. Right and bottom edges are outside.
bool SmoothFollow::inControls(glm::vec2 position) const {
    const glm::vec2 p{position.x, device().screenHeight() - position.y};
    for (const glm::vec4& r : {rect1, rect2, rect3})
        if (p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w) return true;
    return false;
}

void SmoothFollow::update() {
    // The truck found last time stays the target while it is active and tagged.
    if (!target || !target->activeInHierarchy() || !target->compareTag("Truck")) SetTarget();
    if (platform == eng::platform::DesktopHost) mouseDrag();
    else touchDrag();
}

void SmoothFollow::mouseDrag() {
    const eng::Input& in = input();
    const glm::vec2 p = in.mousePosition();
    if (inControls(p)) return;
    if (in.mouseButtonDown(0)) dragBegan(p);
    else if (in.mouseButton(0)) drag(p, -20.f);
    if (in.mouseButtonUp(0)) dragEnded();
}

void SmoothFollow::touchDrag() {
    const eng::Input& in = input();
    // A second finger suspends the drag, so two-finger gestures don't turn the view.
    if (in.touchCount() != 1) return;
    const eng::Touch& t = in.touch(0);
    if (inControls(t.position)) return;
    switch (t.phase) {
    case eng::TouchPhase::Began: dragBegan(t.position); break;
    case eng::TouchPhase::Moved: drag(t.position, 20.f); break;
    case eng::TouchPhase::Ended: dragEnded(); break;
    default: break;
    }
}

void SmoothFollow::dragBegan(glm::vec2 at) {
    touch1 = touch2 = at;
}

// The divisor's sign sets the vertical sense: 40 pixels up raise the camera by 2 at 20 and lower
// it by 2 at -20.
void SmoothFollow::drag(glm::vec2 at, float divisor) {
    const int dx = int(at.x) - int(touch1.x);
    const int dy = int(at.y) - int(touch2.y);
    // Half a degree a pixel in whole numbers: 5 pixels give 2 degrees, and the odd pixel is
    // dropped because touch1 moves on below.
    angle_offsetX += float(dx / 2);
    // The upper limit scales with the screen: 50 at 640 pixels high, 100 at 1280.
    height_offsetY = std::clamp(height_offsetY + float(dy) / divisor, 0.f, getY(50));
    // At 60 frames a second a rate of 6 closes a tenth of the gap each frame.
    heightDamping = rotationDamping = 6.f;
    touch1 = touch2 = at;
}

void SmoothFollow::dragEnded() {
    rotationDamping = 2.f;
    height = 2.f;
}

void SmoothFollow::lateUpdate() {
    if (!target) return;
    followStep(transform(), target->transform(),
               {angle_offsetX, height_offsetY, distance, heightDamping, rotationDamping}, time().deltaTime);
    // Read back after the step, so these hold where the camera really is, not where it is heading.
    currentRotationAngle = transform().eulerAngles().y;
    currentHeight = transform().position().y;
}

void SmoothFollow::describe(eng::TypeBuilder<SmoothFollow>& t) {
    t.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("angle_offsetX", &SmoothFollow::angle_offsetX)
        .field("height_offsetY", &SmoothFollow::height_offsetY);
    t.op("SetTarget", &SmoothFollow::SetTarget);
}

ENG_REGISTER_COMPONENT(SmoothFollow, "SmoothFollow");
