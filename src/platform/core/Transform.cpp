/*
 * Stores position, rotation and scale relative to the parent and derives world values on request
 * by recursing up the parents, so a moved parent shows in its children at once. World setters
 * convert into the parent's space before storing. setParent updates both ends of the link and then
 * tells the owner, which refreshes its active state. The recursion relies on the tree having no
 * cycles.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {

namespace {
constexpr glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

float wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    // A tiny negative angle such as -1e-8 rounds to exactly 360 in the addition above.
    if (r >= 360.f) r -= 360.f;
    return r;
}
} // namespace

glm::quat quatFromEuler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first: z, then x, then y.
    return glm::angleAxis(r.y, kY) * glm::angleAxis(r.x, kX) * glm::angleAxis(r.z, kZ);
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    // Inverse of quatFromEuler (R = Ry * Rx * Rz), angles wrapped to [0, 360).
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down, y and z turn about the same axis, so z
        // becomes 0 and y takes both: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = quatFromEuler(d);
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

glm::mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis without regard to rotation: a child of scale 1 turned 90 degrees about z
// under a parent scaled (2, 1, 1) reports (2, 1, 1), though the stretch lies along its own y.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

void Transform::setRotation(const glm::quat& q) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * q : q;
}

glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(quatFromEuler(d));
}

glm::vec3 Transform::forward() const {
    return rotation() * kZ;
}
glm::vec3 Transform::up() const {
    return rotation() * kY;
}
glm::vec3 Transform::right() const {
    return rotation() * kX;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    glm::vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->transformPoint(local) : local;
}

// Undoes transformPoint from the outermost parent inwards: at (10, 0, 0) with scale 2 and no
// rotation, x = 14 gives (14 - 10) / 2 = 2. An axis of zero scale gives 0 instead of a division by
// zero.
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    glm::vec3 inParent = parent_ ? parent_->inverseTransformPoint(p) : p;
    glm::vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

glm::vec3 Transform::transformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

// In local space delta is turned but not scaled, so its length counts in world units.
void Transform::translate(const glm::vec3& delta, Space space) {
    if (space == Space::World) setPosition(position() + delta);
    else setPosition(position() + transformDirection(delta));
}

void Transform::rotate(const glm::vec3& euler, Space space) {
    glm::quat q = quatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) localRotation_ = localRotation_ * q;
    else setRotation(q * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& worldUp) {
    if (glm::length(direction) < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    glm::vec3 dir = glm::normalize(direction);
    glm::vec3 upv = glm::normalize(worldUp);
    // With up nearly parallel to dir the cross product would vanish, so another axis stands in:
    // looking along +y with up +y, the hint becomes +z.
    if (std::abs(glm::dot(dir, upv)) > 0.9999f) upv = std::abs(dir.z) < 0.9f ? kZ : kX;
    // Rotation whose +z is dir and whose +y is as close to up as possible.
    glm::vec3 right = glm::normalize(glm::cross(upv, dir));
    glm::vec3 up = glm::cross(dir, right);
    glm::mat3 m(right, up, dir);
    return glm::normalize(glm::quat_cast(m));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return; // no cycles
    // Read before the link changes, since they are computed through the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
        // World scale 3 under a parent of scale 2 stores 1.5; under a parent scale of zero the
        // world value is stored unchanged.
        auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Comes last because the owner reads the active state of the new parent.
    owner_->parentChanged();
}

// Follows the first child of each name and does not back up: if just the second of two children
// named a holds b, a/b gives null. An empty path gives this transform, and a leading slash changes
// nothing because empty parts are skipped.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

} // namespace eng
