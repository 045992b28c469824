/*
 * Deforms a vehicle's meshes, collision meshes and loose parts at its contacts, and can ease them
 * back. start records the rest shapes, in lists that run parallel to the Deform lists; every later
 * step measures against them. A strong enough collision turns its relative velocity into a push in
 * the vehicle's frame, which dent applies to vertices and DeformNode to parts. It also clears
 * m_sleep, so that update may bounce meshes and parts toward rest over several frames; collision
 * meshes are restored in one go once everything else has settled.
 */
#include "vehicles/CarDamage.h"

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshHolder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Vertices weld only when their coordinates are exactly equal. emplace keeps the entry already
// there, so if vertices 2 and 7 share a place, both get weld 2; a vertex with no earlier twin gets
// its own index.
VertexData restOf(const eng::Mesh& mesh) {
    VertexData d;
    d.permaVerts = mesh.positions;
    d.weld.resize(mesh.positions.size());
    std::map<std::tuple<float, float, float>, uint32_t> first;
    for (uint32_t k = 0; k < mesh.positions.size(); ++k) {
        const glm::vec3& p = mesh.positions[k];
        d.weld[k] = first.emplace(std::make_tuple(p.x, p.y, p.z), k).first->second;
    }
    return d;
}

// Area-weighted normals of the triangles around each vertex.
void recomputeNormals(eng::Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0.f));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // The cross product's length is twice the triangle's area, so adding it unnormalised is
        // what gives large faces more weight.
        glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n, mesh.normals[b] += n, mesh.normals[c] += n;
    }
    // Unused vertices and flat triangles leave a sum near zero, which cannot be normalised; they
    // get an upward normal instead.
    for (glm::vec3& n : mesh.normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0.f, 1.f, 0.f);
}

// Pulls p back onto a sphere of radius limit around rest: with limit 0.5, an offset of 2 keeps its
// direction and shrinks to 0.5. Points inside the sphere stay as they are.
glm::vec3 clampedTo(const glm::vec3& rest, const glm::vec3& p, float limit) {
    glm::vec3 off = p - rest;
    float d = glm::length(off);
    return d > limit ? rest + off / d * limit : p;
}

bool fromWheel(const eng::ContactPoint& c) {
    return dynamic_cast<const eng::PhysicsWheel*>(c.thisCollider) != nullptr;
}

} // namespace

void CarDamage::start() {
    // Empty references still add an entry, so index i means the same item in the Deform list and
    // in its rest data.
    for (auto& m : DeformMeshes) m_meshData.push_back(m ? restOf(*m->mesh()) : VertexData{});
    for (auto& c : DeformColliders) {
        std::shared_ptr<eng::Mesh> mesh = c ? c->mesh() : nullptr;
        m_colliderData.push_back(mesh ? restOf(*mesh) : VertexData{});
    }
    for (auto& n : DeformNodes) {
        m_permaNodes.push_back(n ? n->transform().localPosition() : glm::vec3(0.f));
        m_permaNodeAngles.push_back(n ? AnglesToVector(n->transform().localEulerAngles()) : glm::vec3(0.f));
    }
    m_nodeModified.assign(DeformNodes.size(), false);
}

// Maps angles above 180 to their negative equal, so 350 becomes -10. Differences and limits around
// a rest angle near zero then work without a jump at 360.
glm::vec3 CarDamage::AnglesToVector(glm::vec3 angles) {
    for (int i = 0; i < 3; ++i)
        if (angles[i] > 180.f) angles[i] -= 360.f;
    return angles;
}

// Asks for one return to rest even when autoBounce is off; update clears the request when
// everything has settled.
void CarDamage::DoBounce() {
    m_sleep = false;
    m_doBounce = true;
}

void CarDamage::onCollisionEnter(const eng::Collision& collision) {
    if (glm::length(collision.relativeVelocity) < minForce) return;
    m_sleep = false;
    // With the default multiplier the factor is 0.1 * 0.1 = 0.01, so an impact at 20 m/s pushes by
    // 0.2 at the contact point itself.
    const glm::vec3 force = transform().inverseTransformDirection(collision.relativeVelocity) * multiplier * 0.1f;
    for (size_t i = 0; i < DeformMeshes.size(); ++i) {
        eng::MeshHolder* holder = DeformMeshes[i].get();
        if (!holder || i >= m_meshData.size()) continue;
        std::shared_ptr<eng::Mesh> mesh = holder->mesh();
        DeformMesh(*mesh, m_meshData[i], holder->transform(), collision.contacts, force);
    }
    deformColliders(collision.contacts, force);
    // The marks last for one collision: a part is moved by the first contact that reaches it and
    // skipped for the rest, however many contacts there are.
    std::fill(m_nodeModified.begin(), m_nodeModified.end(), false);
    for (const eng::ContactPoint& c : collision.contacts) {
        if (fromWheel(c)) continue;
        const glm::vec3 cp = transform().inverseTransformPoint(c.point);
        for (size_t i = 0; i < DeformNodes.size(); ++i)
            if (!m_nodeModified[i] && DeformNodes[i])
                m_nodeModified[i] =
                    DeformNode(DeformNodes[i]->transform(), m_permaNodes[i], m_permaNodeAngles[i], cp, force);
    }
}

// Hands makeMesh a copy of each collider's current mesh, with positions and indices only, and then
// installs the copy. The mesh in use is never edited in place. The centre of mass is read before
// the first swap and written back after the last, so the vehicle's handling does not change with
// its dents.
template <class F> void CarDamage::rebuildColliders(F&& makeMesh) {
    if (DeformColliders.empty()) return;
    eng::RigidBody* rb = object().getComponent<eng::RigidBody>();
    const glm::vec3 com = rb ? rb->centerOfMass() : glm::vec3(0.f);
    for (size_t i = 0; i < DeformColliders.size() && i < m_colliderData.size(); ++i) {
        eng::MeshCollider* c = DeformColliders[i].get();
        std::shared_ptr<eng::Mesh> current = c ? c->mesh() : nullptr;
        if (!current) continue;
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->positions = current->positions;
        mesh->indices = current->indices;
        makeMesh(*mesh, i, *c);
        c->setMesh(std::move(mesh));
    }
    if (rb) rb->setCenterOfMass(com);
}

void CarDamage::deformColliders(const std::vector<eng::ContactPoint>& contacts, const glm::vec3& force) {
    // The copy starts from the present shape, so dents from successive collisions add up until
    // maxDeform holds them.
    rebuildColliders([&](eng::Mesh& mesh, size_t i, eng::MeshCollider& c) {
        dent(mesh.positions, m_colliderData[i], c.transform(), contacts, force);
    });
}

// Puts the rest positions back in one step; the indices come from the current mesh, as dents do
// not change them.
void CarDamage::RestoreColliders() {
    rebuildColliders(
        [&](eng::Mesh& mesh, size_t i, eng::MeshCollider&) { mesh.positions = m_colliderData[i].permaVerts; });
}

void CarDamage::DeformMesh(eng::Mesh& mesh, const VertexData& originalMesh, const eng::Transform& localTransform,
                           const std::vector<eng::ContactPoint>& contactPoints, const glm::vec3& contactForce) {
    // On a vertex count mismatch nothing has moved, so the normals are left alone too.
    if (!dent(mesh.positions, originalMesh, localTransform, contactPoints, contactForce)) return;
    recomputeNormals(mesh);
    mesh.touch();
}

bool CarDamage::dent(std::vector<glm::vec3>& verts, const VertexData& originalMesh,
                     const eng::Transform& localTransform, const std::vector<eng::ContactPoint>& contactPoints,
                     const glm::vec3& contactForce) {
    if (verts.size() != originalMesh.permaVerts.size()) return false;
    if (deformRadius <= 0.f) return true; // nothing is near enough to move
    // The push is given in the vehicle's frame; the mesh may sit turned within it.
    const glm::vec3 push = localTransform.inverseTransformDirection(transform().transformDirection(contactForce));
    eng::Random& rnd = random();
    // A shared buffer that is only resized, not cleared: each entry is written before it is read
    // within a contact.
    noise_.resize(verts.size());
    for (const eng::ContactPoint& c : contactPoints) {
        if (fromWheel(c)) continue;
        // The contact is taken into the mesh's own frame, so deformRadius is measured in that
        // frame's units.
        const glm::vec3 p = localTransform.inverseTransformPoint(c.point);
        const float reach = deformRadius * deformRadius;
        for (size_t k = 0; k < verts.size(); ++k) {
            // This uses the vertex's present place, so an earlier contact of the same collision
            // can bring it into or out of reach of this one.
            const glm::vec3 off = verts[k] - p;
            if (glm::dot(off, off) >= reach) continue;
            const float d = std::sqrt(glm::dot(off, off));
            // Welded vertices stand together, so the first of them has just drawn the noise they share.
            const uint32_t w = originalMesh.weld[k];
            if (w == k) noise_[k] = rnd.onUnitSphere() * deformNoise;
            // The push fades linearly: with radius 1, a vertex at 0.25 gets 0.75 of it. The noise
            // does not fade, and welded vertices read the same entry, so they stay together.
            verts[k] += push * (deformRadius - d) / deformRadius + noise_[w];
            // Clamping after every contact, against the rest place and not the last one, keeps
            // repeated hits from adding up beyond maxDeform.
            verts[k] = clampedTo(originalMesh.permaVerts[k], verts[k], maxDeform);
        }
    }
    return true;
}

// Shifts a part within deformRadius and twists it within deformNodeRadius, and returns whether
// either radius was reached. contactPoint is in the vehicle's frame, so the part's world position
// is converted before the distance is taken.
bool CarDamage::DeformNode(eng::Transform& T, const glm::vec3& originalLocalPos, const glm::vec3& originalLocalRot,
                           const glm::vec3& contactPoint, const glm::vec3& contactVector) {
    const float d = glm::distance(contactPoint, transform().inverseTransformPoint(T.position()));
    // Testing d first also avoids a division by zero when deformRadius is 0.
    const float falloff = d < deformRadius ? (deformRadius - d) / deformRadius : 0.f;
    bool reached = false;
    eng::Random& rnd = random();
    if (d < deformRadius) {
        glm::vec3 p = T.localPosition() + contactVector * falloff + rnd.onUnitSphere() * deformNoise;
        T.setLocalPosition(clampedTo(originalLocalPos, p, maxDeform));
        reached = true;
    }
    if (d < deformNodeRadius) {
        glm::vec3 a = AnglesToVector(T.localEulerAngles()) + rnd.onUnitSphere() * falloff * maxNodeRotationStep;
        // Each axis stays within maxNodeRotation of rest: with a rest angle of 0 and the default
        // 14, a part at 10 degrees twisted by 8 more ends at 14.
        for (int i = 0; i < 3; ++i)
            a[i] = std::clamp(a[i], originalLocalRot[i] - maxNodeRotation, originalLocalRot[i] + maxNodeRotation);
        T.setLocalEulerAngles(a);
        reached = true;
    }
    return reached;
}

void CarDamage::update() {
    // Needs a wake-up from a collision or DoBounce, and either autoBounce or a pending request;
    // otherwise the dents stay.
    if (m_sleep || !(autoBounce || m_doBounce) || bounceBackSpeed <= 0.f) return;
    // The share of the remaining offset closed in this frame: 0.02 s at the default speed 2 gives
    // 0.04, so the return slows as it nears rest.
    const float delta = time().deltaTime * bounceBackSpeed;
    // Starts as true and survives only if every item reports rest. The bounce call stands left of
    // && so that it still runs after an earlier item has reported movement.
    m_sleep = true;
    for (size_t i = 0; i < DeformMeshes.size() && i < m_meshData.size(); ++i)
        if (DeformMeshes[i]) m_sleep = BounceMesh(*DeformMeshes[i]->mesh(), m_meshData[i].permaVerts, delta) && m_sleep;
    for (size_t i = 0; i < DeformNodes.size(); ++i)
        if (DeformNodes[i])
            m_sleep = BounceNode(DeformNodes[i]->transform(), m_permaNodes[i], m_permaNodeAngles[i], delta) && m_sleep;
    if (!m_sleep) return;
    m_doBounce = false;
    // Parts are set exactly to their rest values, which removes the small remainder the easing
    // leaves.
    for (size_t i = 0; i < DeformNodes.size(); ++i)
        if (DeformNodes[i]) RestoreNode(DeformNodes[i]->transform(), m_permaNodes[i], m_permaNodeAngles[i]);
    // Rebuilding collision meshes is left until the end instead of being done in each bouncing
    // frame; until then they keep their dents.
    RestoreColliders();
}

bool CarDamage::BounceMesh(eng::Mesh& mesh, const std::vector<glm::vec3>& originalMesh, float bounceDelta) const {
    // A mesh that cannot be matched to its rest data counts as at rest, or it would keep the whole
    // vehicle awake.
    if (mesh.positions.size() != originalMesh.size()) return true;
    bool rest = true;
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        const glm::vec3 offset = originalMesh[k] - mesh.positions[k];
        // Rest is judged by the offset before this frame's step, and one vertex still beyond the
        // cap is enough to go on.
        if (glm::length(offset) >= bounceBackSleepCap) rest = false;
        mesh.positions[k] += offset * bounceDelta;
    }
    recomputeNormals(mesh);
    mesh.touch();
    return rest;
}

bool CarDamage::BounceNode(eng::Transform& T, const glm::vec3& originalLocalPos, const glm::vec3& originalLocalAngles,
                           float bounceDelta) const {
    const glm::vec3 offset = originalLocalPos - T.localPosition();
    T.setLocalPosition(T.localPosition() + offset * bounceDelta);
    // Angles are brought into the same range as the stored rest angles; otherwise a part at 350
    // degrees with rest 0 would turn back the long way.
    const glm::vec3 a = AnglesToVector(T.localEulerAngles());
    const glm::vec3 angleOffset = originalLocalAngles - a;
    T.setLocalEulerAngles(a + angleOffset * bounceDelta);
    // Position and rotation must both be close: with the default cap, under 0.002 units and under
    // 0.004 degrees.
    return glm::length(offset) < bounceBackSleepCap && glm::length(angleOffset) < 2.f * bounceBackSleepCap;
}

void CarDamage::RestoreNode(eng::Transform& T, const glm::vec3& originalLocalPos,
                            const glm::vec3& originalLocalAngles) const {
    T.setLocalPosition(originalLocalPos);
    T.setLocalEulerAngles(originalLocalAngles);
}

void CarDamage::describe(eng::TypeBuilder<CarDamage>& t) {
    t.field("minForce", &CarDamage::minForce)
        .field("multiplier", &CarDamage::multiplier)
        .field("deformRadius", &CarDamage::deformRadius)
        .field("deformNoise", &CarDamage::deformNoise)
        .field("deformNodeRadius", &CarDamage::deformNodeRadius)
        .field("maxDeform", &CarDamage::maxDeform)
        .field("maxNodeRotationStep", &CarDamage::maxNodeRotationStep)
        .field("maxNodeRotation", &CarDamage::maxNodeRotation)
        .field("bounceBackSpeed", &CarDamage::bounceBackSpeed)
        .field("bounceBackSleepCap", &CarDamage::bounceBackSleepCap)
        .field("autoBounce", &CarDamage::autoBounce)
        .field("DeformMeshes", &CarDamage::DeformMeshes)
        .field("DeformNodes", &CarDamage::DeformNodes)
        .field("DeformColliders", &CarDamage::DeformColliders);
    t.op("DoBounce", &CarDamage::DoBounce).op("RestoreColliders", &CarDamage::RestoreColliders);
}

ENG_REGISTER_COMPONENT(CarDamage, "CarDamage");
