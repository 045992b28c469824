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

// Bullet's convex ray test loses precision on large boxes (a ground slab),
// so box hits are recomputed exactly: slabs in the box's own frame.
bool exactBoxHit(const Part& p, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    btTransform w = partWorld(p);
    btVector3 a = w.invXform(from), b = w.invXform(to);
    btVector3 h = static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
    btVector3 d = b - a;
    float enter = 0.f, leave = 1.f;
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        float s = -1.f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false; // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = w.getBasis() * n;
    return true;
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
        float fraction = r.m_hitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (part->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (!exactBoxHit(*part, req.from, req.to, fraction, normal) || fraction >= m_closestHitFraction)
                return m_closestHitFraction;
            point = req.from.lerp(req.to, fraction);
        }
        if (req.gameRay) {
            if (!part->collider->raycastTarget()) return m_closestHitFraction;
            float along = fraction * (req.to - req.from).length();
            if (along < 1e-4f || contains(*part, req.from)) return m_closestHitFraction;
        }
        m_closestHitFraction = fraction;
        m_collisionObject = o;
        best.part = part;
        best.point = point;
        best.normal = normal.safeNormalize();
        best.fraction = fraction;
        return fraction;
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
