#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale relative to a parent. The world is y-up with
// +z forward and +x right; Euler angles are degrees, applied z, then x, then y.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    // Local values.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    void setLocalRotation(const glm::quat& q) { localRotation_ = q; }
    void setLocalScale(const glm::vec3& s) { localScale_ = s; }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;

    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Reparents; keepWorld keeps the world pose, otherwise the local values stay.
    void setParent(Transform* parent, bool keepWorld = true);
    // A descendant by a path of names separated by '/', or nullptr.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;
    // A part that moves against its parent on its own (a body leaning on its
    // springs): what hangs beneath it keeps still relative to it, and is
    // drawn as one group in its space.
    bool movesOnItsOwn() const { return movesOnItsOwn_; }
    void setMovesOnItsOwn(bool on) { movesOnItsOwn_ = on; }

private:
    friend class SceneObject;
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    bool movesOnItsOwn_ = false;
};

// Euler helpers shared by transforms, cameras and the scene loader.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);
// The rotation whose +z points along direction with +y toward up; identity for a zero direction.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& worldUp = {0, 1, 0});

} // namespace eng
