/*
 * Works out which on-screen buttons can be focused, moves a focus between them and turns a key
 * press into a fed pointer click. An update first finishes a pending click, one step per frame,
 * and reads no keys meanwhile. Otherwise it rebuilds the target list from the scene, reads a
 * direction, moves the focus and looks the focused object up again in that list. The rectangle
 * found there is kept in focusRect_, which the drawing callback frames later. Rectangles have a
 * bottom-left origin until drawing flips them.
 */
#include "platform/input/MenuFocus.h"

#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFields.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UiButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr float kStickThreshold = 0.5f;

// The screen rectangle of a collider's box as a camera sees it; a square
// about its centre for other shapes.
glm::vec4 screenRect(const Camera& cam, const SceneObject& o, const Collider& c) {
    const Transform& t = o.transform();
    // Half extents in the object's local units, used for colliders that are not boxes.
    glm::vec3 half{0.3f, 0.3f, 0.f};
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) half = b->size() * 0.5f;
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    // Projects the four corners of the plane through the centre; the box's depth is left out. A
    // rotated box gets the upright rectangle that encloses them.
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            glm::vec3 p =
                cam.worldToScreenPoint(t.transformPoint(c.center() + glm::vec3(sx * half.x, sy * half.y, 0.f)));
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

void MenuFocus::describe(TypeBuilder<MenuFocus>& t) {
    t.field("color", &MenuFocus::color).field("enabled", &MenuFocus::enabled);
}
ENG_REGISTER_COMPONENT(MenuFocus, "MenuFocus");

void MenuFocus::addSprites(std::vector<Target>& out) const {
    Runtime& rt = runtime();
    auto* physics = rt.findService<PhysicsWorld>();
    // Without physics no sprite is offered, but UiButtons still are.
    if (!physics) return;
    std::vector<const Camera*> cameras;
    for (auto& o : rt.objects())
        if (o->activeInHierarchy())
            if (auto* cam = o->getComponent<Camera>(); cam && cam->enabled) cameras.push_back(cam);
    const glm::vec2 screen = device().screenSize();
    for (auto& o : rt.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        auto* sprite = o->getComponent<SpriteRenderer>();
        auto* collider = o->getComponent<Collider>();
        if (!sprite || !sprite->enabled || !collider || !collider->enabled()) continue;
        for (const Camera* cam : cameras) {
            if (!cam->seesLayer(o->layer())) continue;
            glm::vec3 p = cam->worldToScreenPoint(o->transform().transformPoint(collider->center()));
            // Drops centres behind the camera or off screen. The upper bounds are exclusive: at a
            // width of 1280, x may run from 0 to just below 1280.
            if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x >= screen.x || p.y >= screen.y) continue;
            // Only what a click at its centre would reach: nothing in front of it.
            RaycastHit hit;
            if (!physics->raycast(cam->screenPointToRay(glm::vec2(p)), hit) || hit.object.get() != o.get()) continue;
            out.push_back({ObjectRef(o.get()), screenRect(*cam, *o, *collider)});
            // The first camera that reaches the object settles its rectangle, so several cameras
            // don't list it twice.
            break;
        }
    }
}

void MenuFocus::addUiButtons(std::vector<Target>& out) const {
    const glm::vec2 screen = device().screenSize();
    for (auto& o : runtime().objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (auto* b = o->getComponent<UiButton>(); b && b->enabled)
            out.push_back({ObjectRef(o.get()), b->placement.pixels(screen)});
    }
}

std::vector<MenuFocus::Target> MenuFocus::targets() const {
    std::vector<Target> all;
    addSprites(all);
    addUiButtons(all);
    // A panel behind buttons takes clicks only so that they go nowhere: it is
    // no button to focus.
    auto holdsAnother = [&](const Target& t) {
        // The smaller area decides when two targets contain each other's centres: a 400 x 300
        // panel around a 100 x 40 button is dropped and the button stays. Targets of equal area
        // both stay.
        for (const Target& other : all) {
            if (&other == &t) continue;
            const glm::vec2 c = other.centre();
            if (c.x > t.rect.x && c.x < t.rect.x + t.rect.z && c.y > t.rect.y && c.y < t.rect.y + t.rect.w &&
                other.rect.z * other.rect.w < t.rect.z * t.rect.w)
                return true;
        }
        return false;
    };
    std::vector<Target> buttons;
    for (const Target& t : all)
        if (!holdsAnother(t)) buttons.push_back(t);
    return buttons;
}

// The result points into the list passed in, so it must not outlive that list.
const MenuFocus::Target* MenuFocus::find(const std::vector<Target>& all, const SceneObject* o) const {
    for (const Target& t : all)
        if (t.object.get() == o) return &t;
    return nullptr;
}

glm::vec2 MenuFocus::direction() {
    const Input& in = input();
    glm::vec2 dir{0.f};
    if (in.keyDown(keys::Left)) dir = {-1.f, 0.f};
    if (in.keyDown(keys::Right)) dir = {1.f, 0.f};
    if (in.keyDown(keys::Up)) dir = {0.f, 1.f};
    if (in.keyDown(keys::Down)) dir = {0.f, -1.f};
    // The stick counts once each time it is pushed past the threshold.
    glm::vec2 stick{in.axisRaw("Horizontal"), in.axisRaw("Vertical")};
    glm::vec2 pushed{std::abs(stick.x) > kStickThreshold ? std::copysign(1.f, stick.x) : 0.f,
                     std::abs(stick.y) > kStickThreshold ? std::copysign(1.f, stick.y) : 0.f};
    // Keys take precedence over the stick, and horizontal over vertical. Going from 0.4 to 0.7
    // counts as a push, 0.7 to 0.9 does not, and a swing straight from 0.7 to -0.7 counts again.
    if (dir == glm::vec2(0.f)) {
        if (pushed.x != 0.f && pushed.x != stickWas_.x) dir = {pushed.x, 0.f};
        else if (pushed.y != 0.f && pushed.y != stickWas_.y) dir = {0.f, pushed.y};
    }
    // Stored even when a key gave the direction, or a stick already held would count as a new push
    // in the next frame.
    stickWas_ = pushed;
    return dir;
}

void MenuFocus::move(const std::vector<Target>& all, glm::vec2 dir) {
    const Target* current = find(all, focus_.get());
    if (!current || !visible_) {
        // The first move shows the focus on the button nearest the middle of the screen.
        glm::vec2 middle = device().screenSize() * 0.5f;
        const Target* best = nullptr;
        for (const Target& t : all)
            if (!best || glm::length(t.centre() - middle) < glm::length(best->centre() - middle)) best = &t;
        if (best) focus_ = best->object;
        visible_ = best != nullptr;
        return;
    }
    const Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Target& t : all) {
        if (&t == current) continue;
        glm::vec2 d = t.centre() - current->centre();
        float along = glm::dot(d, dir);
        // Skips buttons behind or level with the current one, with a pixel of tolerance.
        if (along <= 1.f) continue;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Sideways distance costs double. Moving right, a button 100 ahead and 60 aside scores 220
        // and loses to one 200 straight ahead, which scores 200.
        float score = along + 2.f * across;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    // With nothing on that side the focus stays; it does not wrap round.
    if (best) focus_ = best->object;
}

void MenuFocus::update() {
    Input& in = input();
    if (click_ == Click::Down) {
        in.feedPointerDown(-1, clickAt_);
        click_ = Click::Up;
        return;
    }
    if (click_ == Click::Up) {
        in.feedPointerUp(-1, clickAt_);
        click_ = Click::None;
        // Keeps the click's own position from being taken for a mouse movement, which would hide
        // the focus.
        lastMouse_ = clickAt_;
        return;
    }
    // The negative start value means there is no earlier position to compare with on the first
    // update.
    if (lastMouse_.x >= 0.f && in.mousePosition() != lastMouse_) visible_ = false;
    lastMouse_ = in.mousePosition();

    const std::vector<Target> all = targets();
    glm::vec2 dir = direction();
    if (dir != glm::vec2(0.f)) move(all, dir);
    // The focused object may have left the list since the last frame; the focus is then hidden,
    // and the next move starts from the middle of the screen.
    const Target* current = visible_ ? find(all, focus_.get()) : nullptr;
    if (!current) {
        visible_ = false;
        return;
    }
    focusRect_ = current->rect;
    if (in.keyDown(keys::Return) || in.keyDown(keys::Space)) {
        clickAt_ = current->centre();
        click_ = Click::Down;
    }
}

void MenuFocus::onScreenDraw() {
    if (!visible_ || !focus_) return;
    const float h = device().screenHeight();
    const float pad = std::max(3.f, h * 0.008f), line = std::max(3.f, h * 0.006f);
    // Flips to a top-left origin: with h = 720, a button at y = 100 and 50 high has its top edge
    // at 570, less the padding.
    DrawRect r{focusRect_.x - pad, h - (focusRect_.y + focusRect_.w) - pad, focusRect_.z + 2 * pad,
               focusRect_.w + 2 * pad};
    auto bar = [&](float x, float y, float w, float hh) {
        ScreenDraw::texture(runtime(), "", {x, y, w, hh}, 0.f, {0.f, 0.f}, -50.f, color);
    };
    bar(r.x, r.y, r.width, line);
    bar(r.x, r.y + r.height - line, r.width, line);
    bar(r.x, r.y, line, r.height);
    bar(r.x + r.width - line, r.y, line, r.height);
}

} // namespace eng
