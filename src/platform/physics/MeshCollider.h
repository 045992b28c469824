#pragma once
#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>

namespace eng {

struct Mesh;

// A triangle mesh: the mesh set with setMesh, or else the mesh of the
// MeshHolder on the same object. Replacing the mesh, or changing it and
// calling Mesh::touch(), rebuilds the shape before the next step, also on a
// moving body. On a dynamic body, or with "convex" set, the shape is the
// convex hull of the vertices (dynamic bodies cannot carry concave shapes).
// Scene field: "convex" (false).
class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    // A copy uses its own object's mesh, not the original's override.
    MeshCollider(const MeshCollider& o) : Collider(o), convex_(o.convex_) {}

    std::shared_ptr<Mesh> mesh() const;
    void setMesh(std::shared_ptr<Mesh> mesh);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    btCollisionShape* createShape(const glm::vec3& scale) const override;
    static void describe(TypeBuilder<MeshCollider>& t);

    // Used by the world: whether the mesh was replaced or touched since the
    // shape was built, and what the world needs (a hull on dynamic bodies).
    bool meshChanged() const;
    void setNeedsHull(bool hull) { needsHull_ = hull; }

private:
    // The mesh and version the current shape was built from.
    mutable const Mesh* builtMesh_ = nullptr;
    mutable uint64_t builtVersion_ = 0;
    bool needsHull_ = false;

    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
};

} // namespace eng
