/*
 * Places a HUD object from the camera's half extents at start, and again whenever the screen size
 * differs from the one last placed for.
 */
#include "screen/HudEdgeAnchor.h"

#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"

void HudEdgeAnchor::describe(eng::TypeBuilder<HudEdgeAnchor>& t) {
    t.field("camera", &HudEdgeAnchor::camera)
        .field("anchor", &HudEdgeAnchor::anchor)
        .field("offset", &HudEdgeAnchor::offset);
}
ENG_REGISTER_COMPONENT(HudEdgeAnchor, "HudEdgeAnchor");

void HudEdgeAnchor::start() {
    device_ = &device();
    place();
}

void HudEdgeAnchor::update() {
    // Only a change of screen (a resized window, a rotated phone) moves it again.
    if (device_ && device_->screenSize() != placedFor_) place();
}

void HudEdgeAnchor::place() {
    // Returns before placedFor_ is recorded, so a later update can still place the object once a
    // camera is set.
    if (!camera) return;
    placedFor_ = device().screenSize();
    float halfHeight = camera->orthographicSize;
    float halfWidth = halfHeight * camera->aspect();
    glm::vec3 p = transform().localPosition();
    // With a half width of 8, anchor -1 and offset 1 give x = -7. Depth is kept.
    transform().setLocalPosition({anchor.x * halfWidth + offset.x, anchor.y * halfHeight + offset.y, p.z});
}
