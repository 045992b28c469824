#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class MeshHolder;
class MeshCollider;
struct Mesh;
struct ContactPoint;
} // namespace eng

// Rest vertices of one deformable mesh, and for each vertex the first vertex
// at the same rest place: split vertices of one corner move together, so a
// dent never tears the seams between faces apart.
struct VertexData {
    std::vector<glm::vec3> permaVerts;
    std::vector<uint32_t> weld;
};

// Dents a vehicle where it is hit. A collision of at least `minForce` pushes
// every vertex of the deformable meshes (and collision meshes, which are then
// rebuilt) near a contact in the direction of the impact, with a little
// noise, never farther than `maxDeform` from its rest place; loose parts near
// a contact shift and twist. Contacts of the vehicle's physics wheels never
// dent. Optionally the body springs back to its rest shape.
class CarDamage : public eng::Behaviour {
public:
    float minForce = 1.f;
    float multiplier = 0.1f;
    float deformRadius = 1.f;
    float deformNoise = 0.1f;
    float deformNodeRadius = 0.5f;
    float maxDeform = 0.5f;
    float maxNodeRotationStep = 10.f;
    float maxNodeRotation = 14.f;
    float bounceBackSpeed = 2.f;
    float bounceBackSleepCap = 0.002f;
    bool autoBounce = false;
    std::vector<eng::Ref<eng::MeshHolder>> DeformMeshes;
    std::vector<eng::ObjectRef> DeformNodes;
    std::vector<eng::Ref<eng::MeshCollider>> DeformColliders;

    void DeformMesh(eng::Mesh& mesh, const VertexData& originalMesh, const eng::Transform& localTransform,
                    const std::vector<eng::ContactPoint>& contactPoints, const glm::vec3& contactForce);
    bool DeformNode(eng::Transform& T, const glm::vec3& originalLocalPos, const glm::vec3& originalLocalRot,
                    const glm::vec3& contactPoint, const glm::vec3& contactVector);
    bool BounceMesh(eng::Mesh& mesh, const std::vector<glm::vec3>& originalMesh, float bounceDelta) const;
    bool BounceNode(eng::Transform& T, const glm::vec3& originalLocalPos, const glm::vec3& originalLocalAngles,
                    float bounceDelta) const;
    void RestoreNode(eng::Transform& T, const glm::vec3& originalLocalPos, const glm::vec3& originalLocalAngles) const;
    void RestoreColliders();
    static glm::vec3 AnglesToVector(glm::vec3 angles);
    void DoBounce();

    bool sleeping() const { return m_sleep; }
    // Rest vertices of deformable mesh i (as at start).
    const std::vector<glm::vec3>& restVertices(size_t i) const { return m_meshData.at(i).permaVerts; }

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;

    static void describe(eng::TypeBuilder<CarDamage>& t);

private:
    // Moves the vertices near the contacts in place (the dent of DeformMesh
    // without normals, which collision meshes do without); false when the
    // vertex count no longer matches the rest vertices.
    bool dent(std::vector<glm::vec3>& verts, const VertexData& originalMesh, const eng::Transform& localTransform,
              const std::vector<eng::ContactPoint>& contactPoints, const glm::vec3& contactForce);
    void deformColliders(const std::vector<eng::ContactPoint>& contacts, const glm::vec3& force);
    // Swaps in new collision meshes without moving the centre of mass.
    template <class F> void rebuildColliders(F&& makeMesh);

    std::vector<VertexData> m_meshData;
    std::vector<VertexData> m_colliderData;
    std::vector<glm::vec3> m_permaNodes;
    std::vector<glm::vec3> m_permaNodeAngles;
    std::vector<bool> m_nodeModified;
    bool m_sleep = true;
    bool m_doBounce = false;
    std::vector<glm::vec3> noise_; // per vertex, drawn anew for each contact
};
