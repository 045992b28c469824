#include "platform/physics/RayQuery.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PartLookup.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace eng {

namespace {

btTransform partWorld(const Part& p) {
    if (p.trigger) return p.trigger->getWorldTransform();
    const Entity& e = *p.entity;
    return e.rb->getWorldTransform() * e.compound->getChildTransform(p.child);
}

// Whether a point lies inside a part; shapes without a simple test answer false
// and are caught by their zero-distance hit instead.
bool contains(const Part& p, const btVector3& worldPoint) {
    btVector3 l = partWorld(p).invXform(worldPoint);
    const btCollisionShape* s = p.shape.get();
    switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        return std::abs(l.x()) <= h.x() && std::abs(l.y()) <= h.y() && std::abs(l.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return l.length() <= static_cast<const btSphereShape*>(s)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* c = static_cast<const btCapsuleShape*>(s);
        int axis = c->getUpAxis();
        btVector3 q = l;
        q[axis] = std::clamp(l[axis], -c->getHalfHeight(), c->getHalfHeight());
        return (l - q).length() <= c->getRadius();
    }
    default:
        return false;
    }
}

struct Callback : btCollisionWorld::RayResultCallback {
    explicit Callback(const RayRequest& r) : req(r) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == req.exclude || !entityOf(o)) return false;
        if (!req.hitTriggers && triggerOf(o)) return false;
        return (uint32_t(proxy->m_collisionFilterGroup) & req.layers) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        btVector3 point = req.from.lerp(req.to, r.m_hitFraction);
        int partId = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Part* part = partOf(o, partId, index, point);
        if (!part || !((req.layers >> part->layer) & 1u)) return m_closestHitFraction;
        if (req.gameRay) {
            if (!part->collider->raycastTarget()) return m_closestHitFraction;
            float along = r.m_hitFraction * (req.to - req.from).length();
            if (along < 1e-4f || contains(*part, req.from)) return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = o;
        best.part = part;
        best.point = point;
        best.normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best.normal.safeNormalize();
        best.fraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const RayRequest& req;
    RayResult best;
};

} // namespace

Part* partOf(const btCollisionObject* o, int partId, int index, const btVector3& worldPoint) {
    if (Part* t = triggerOf(o)) return t;
    Entity* e = entityOf(o);
    if (!e || e->solids.empty()) return nullptr;
    if (e->solids.size() == 1) return e->solids.front();
    if (partId == -1 && index >= 0 && size_t(index) < e->solids.size()) return e->solids[index];
    Part* firstMesh = nullptr;
    for (Part* p : e->solids) {
        if (!p->mesh) continue;
        if (!firstMesh) firstMesh = p;
        btVector3 lo, hi;
        p->shape->getAabb(partWorld(*p), lo, hi);
        btVector3 m(0.01f, 0.01f, 0.01f);
        if (TestPointAgainstAabb2(lo - m, hi + m, worldPoint)) return p;
    }
    return firstMesh ? firstMesh : e->solids.front();
}

bool castRay(const btCollisionWorld& world, const RayRequest& request, RayResult& result) {
    Callback cb(request);
    world.rayTest(request.from, request.to, cb);
    if (!cb.hasHit()) return false;
    result = cb.best;
    return true;
}

} // namespace eng
