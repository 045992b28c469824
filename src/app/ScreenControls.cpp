/*
 * Turns the current screen into a list of points to press. The SDK is asked first: while it is
 * modal, its buttons are the whole answer and the scene is not looked at. Otherwise each active
 * object gives at most one point, from its enabled UiButton or else from the first camera that
 * shows its sprite.
 */
#include "app/ScreenControls.h"

#include "platform/bridge/DesktopNative.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiButton.h"

namespace app {

namespace {

std::vector<const eng::Camera*> activeCameras(const eng::Runtime& runtime) {
    std::vector<const eng::Camera*> cameras;
    for (const auto& o : runtime.objects())
        if (const auto* c = o->getComponent<eng::Camera>(); c && c->isActiveAndEnabled()) cameras.push_back(c);
    return cameras;
}

bool isSpriteButton(const eng::SceneObject& o) {
    const auto* collider = o.getComponent<eng::Collider>();
    const auto* sprite = o.getComponent<eng::SpriteRenderer>();
    return collider && collider->enabled() && collider->raycastTarget() && sprite && sprite->enabled;
}

// rect is x, y, width, height. The right and top edges are outside: with x 0 and width 640, 639 is
// in and 640 is not, so of two viewports side by side just one claims a point on their border.
bool inside(glm::vec4 rect, glm::vec2 p) {
    return p.x >= rect.x && p.x < rect.x + rect.z && p.y >= rect.y && p.y < rect.y + rect.w;
}

glm::vec2 centre(const eng::DesktopSdk::Rect& r) {
    return {r.x + r.w / 2.f, r.y + r.h / 2.f};
}

// While the SDK shows a dialog or a full-screen card, its buttons are the
// only ones that answer.
bool sdkControls(const eng::Runtime& runtime, glm::vec2 screen, std::vector<ScreenControl>& points) {
    auto* native = runtime.findService<eng::DesktopNative>();
    if (!native || !native->sdk().modal()) return false;
    const eng::DesktopSdk& sdk = native->sdk();
    if (!sdk.dialogs().empty()) {
        // The last dialog stands for the one on top; those beneath it and the cards add nothing.
        const auto& top = sdk.dialogs().back();
        for (int i = 0; i < eng::DesktopSdk::dialogButtonCount(top); ++i)
            points.push_back({centre(eng::DesktopSdk::dialogButtonRect(top, i, screen)), nullptr});
        return true;
    }
    for (const auto& card : sdk.cards())
        if (card.shown) points.push_back({centre(eng::DesktopSdk::closeRect(card.kind, screen)), nullptr});
    // True even if no card gave a point: the scene's controls must not be offered meanwhile.
    return true;
}

} // namespace

std::vector<ScreenControl> screenControls(const eng::Runtime& runtime) {
    std::vector<ScreenControl> points;
    const auto* device = runtime.findService<eng::Device>();
    const glm::vec2 screen = device ? device->screenSize() : glm::vec2(1280.f, 720.f);
    if (sdkControls(runtime, screen, points)) return points;
    const auto cameras = activeCameras(runtime);
    for (const auto& o : runtime.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (const auto* button = o->getComponent<eng::UiButton>(); button && button->enabled) {
            glm::vec4 r = button->placement.pixels(screen);
            // The placement is x, y, width, height: 100, 50, 200, 80 gives the point 200, 90.
            points.push_back({{r.x + r.z / 2.f, r.y + r.w / 2.f}, o.get()});
            continue;
        }
        if (!isSpriteButton(*o)) continue;
        for (const auto* camera : cameras) {
            if (!camera->seesLayer(o->layer())) continue;
            glm::vec3 p = camera->worldToScreenPoint(o->transform().position());
            // At z of 0 or less the object is not in front of the camera, though its x and y could
            // still fall inside the viewport.
            if (p.z <= 0.f || !inside(camera->pixelRect(), glm::vec2(p))) continue;
            points.push_back({glm::vec2(p), o.get()});
            // Without this, an object seen by two cameras would be listed twice.
            break;
        }
    }
    return points;
}

} // namespace app
