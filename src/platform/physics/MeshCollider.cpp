/*
 * Chooses a mesh, checks it and builds either a convex hull or a triangle shape with its own copy
 * of the data. createShape notes which mesh and version it used, and meshChanged compares that
 * note with the current mesh. The setters store their value before they report the change, so a
 * rebuild sees the new one.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/HullShape.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshHolder.h"

#include <btBulletDynamicsCommon.h>

namespace eng {

namespace {

// Vertex and index arrays that a triangle mesh shape reads from.
struct TriangleData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;

    TriangleData(const Mesh& m, const glm::vec3& scale) {
        vertices.reserve(m.positions.size() * 3);
        for (auto& p : m.positions) {
            vertices.push_back(p.x * scale.x);
            vertices.push_back(p.y * scale.y);
            vertices.push_back(p.z * scale.z);
        }
        // An incomplete last triangle is left out: 7 indices give two triangles. Those that point
        // past the vertices are skipped as well, as Bullet would read beyond the array.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
            indices.insert(indices.end(), {int(a), int(b), int(c)});
        }
        // The part keeps raw pointers into both vectors, so neither may grow or be replaced from
        // here on.
        btIndexedMesh part;
        part.m_numTriangles = int(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(m.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        array.addIndexedMesh(part, PHY_INTEGER);
    }
};

// A triangle mesh shape that owns the arrays it reads.
class OwnedTriangleMesh : private TriangleData, public btBvhTriangleMeshShape {
public:
    // TriangleData has to stay the first base: its array is then filled before the Bullet shape
    // builds its tree from it, and outlives that shape on destruction.
    OwnedTriangleMesh(const Mesh& m, const glm::vec3& scale)
        : TriangleData(m, scale), btBvhTriangleMeshShape(&array, true) {}
};

// Applies the same index test as TriangleData, so a triangle shape gets at least one triangle.
bool usable(const Mesh* m) {
    if (!m) return false;
    size_t n = m->positions.size();
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
        if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n) return true;
    return false;
}

} // namespace

std::shared_ptr<Mesh> MeshCollider::mesh() const {
    if (mesh_) return mesh_;
    if (auto* holder = object().getComponent<MeshHolder>()) return holder->mesh();
    return nullptr;
}

void MeshCollider::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

bool MeshCollider::meshChanged() const {
    auto m = mesh();
    // builtMesh_ is compared by address and not dereferenced, so it may outlive the mesh it points
    // to.
    return m.get() != builtMesh_ || (m && m->version != builtVersion_);
}

btCollisionShape* MeshCollider::createShape(const glm::vec3& scale) const {
    auto m = mesh();
    // Noted before the mesh is checked, so that a mesh which yields no shape does not count as
    // changed again until it is replaced or its version moves.
    builtMesh_ = m.get();
    builtVersion_ = m ? m->version : 0;
    if (!usable(m.get())) return nullptr;
    // The hull takes in every position, including those that no triangle uses.
    if (convex_ || needsHull_) return new HullShape(m->positions, scale);
    return new OwnedTriangleMesh(*m, scale);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.inherit<Collider>().field("convex", &MeshCollider::convex_);
}

ENG_REGISTER_COMPONENT(MeshCollider, "MeshCollider");

} // namespace eng
