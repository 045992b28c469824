/*
 * Finds the nearest part along a segment. castRay walks Bullet's broadphase with a Caster, which
 * filters each object by exclusion, trigger flag and layer, then tests its parts and keeps the
 * closest hit. Boxes, spheres and hulls of type HullShape are solved directly, and other shapes go
 * through Bullet's own ray test. Fractions run from 0 at the start to 1 at the end, and the best
 * one so far limits later tests. partOf serves contacts instead: it maps Bullet's object and child
 * indices back to a part.
 */
#include "platform/physics/RayQuery.h"

#include "platform/physics/Collider.h"
#include "platform/physics/HullShape.h"
#include "platform/physics/PartLookup.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>

namespace eng {

namespace {

// A trigger has a collision object of its own. A solid shares its entity's body, either as the
// body's single shape or as a child of the compound, whose child transform must then be applied as
// well.
btTransform partWorld(const Part& p) {
    if (p.trigger) return p.trigger->getWorldTransform();
    const Entity& e = *p.entity;
    if (!e.compound) return e.rb->getWorldTransform();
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
    case SPHERE_SHAPE_PROXYTYPE: return l.length() <= static_cast<const btSphereShape*>(s)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* c = static_cast<const btCapsuleShape*>(s);
        int axis = c->getUpAxis();
        btVector3 q = l;
        q[axis] = std::clamp(l[axis], -c->getHalfHeight(), c->getHalfHeight());
        return (l - q).length() <= c->getRadius();
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
        auto* hull = dynamic_cast<const HullShape*>(s);
        return hull && hull->contains(l);
    }
    default: return false;
    }
}

// Bullet's convex ray test loses precision on large boxes (a ground slab),
// so box hits are recomputed exactly: slabs in the box's own frame.
bool exactBoxHit(const Part& p, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    // Works in the box's frame, where each axis is a slab from -h to h. The segment is inside the
    // box between the latest entry and the earliest exit. With a.x = -5, b.x = 5 and h.x = 1, d.x
    // is 10, so it enters at 0.4 and leaves at 0.6, and the normal is -x.
    btTransform w = partWorld(p);
    btVector3 a = w.invXform(from), b = w.invXform(to);
    btVector3 h = static_cast<const btBoxShape*>(p.shape.get())->getHalfExtentsWithMargin();
    btVector3 d = b - a;
    float enter = 0.f, leave = 1.f;
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this slab: dividing would blow up, and the segment either stays between the
        // two faces or misses the box.
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        float s = -1.f;
        // Travelling towards negative, the segment meets the +h face first, so the times swap and
        // the normal points to +.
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
        // Also rejects boxes behind the start or beyond the end, because enter begins at 0 and
        // leave at 1.
        if (enter > leave) return false;
    }
    if (axis < 0) return false; // starts inside
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = w.getBasis() * n;
    return true;
}

// Hulls that know their faces are clipped exactly too, much faster than a convex cast.
bool exactHullHit(const Part& p, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    const btTransform w = partWorld(p);
    if (!static_cast<const HullShape*>(p.shape.get())->rayEntry(w.invXform(from), w.invXform(to), fraction, normal))
        return false;
    // rayEntry worked in the hull's frame. The transform is rigid, so the fraction holds in the
    // world as it is, and only the normal needs rotating.
    normal = w.getBasis() * normal;
    return true;
}

bool exactSphereHit(const Part& p, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
    btVector3 c = partWorld(p).getOrigin();
    float r = static_cast<const btSphereShape*>(p.shape.get())->getRadius();
    btVector3 d = to - from, m = from - c;
    // Coefficients of a·t² + 2b·t + k = 0 for the distance to the centre. From x = -5 to 5 with a
    // unit sphere at the origin, a = 100, b = -50 and k = 24, so disc = 100 and t = (50 - 10) /
    // 100 = 0.4.
    float a = d.dot(d), b = m.dot(d), k = m.dot(m) - r * r;
    if (k <= 0.f) return false; // starts inside
    float disc = b * b - a * k;
    // A negative disc means the line misses; a positive b means the ray is heading away from the
    // centre.
    if (disc < 0.f || b > 0.f) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.f || t > 1.f) return false;
    fraction = t;
    normal = (from + d * t - c).normalized();
    return true;
}

// Walks the broadphase along the ray and tests each candidate's parts:
// boxes and spheres exactly, other shapes through Bullet.
struct Caster : btBroadphaseRayCallback {
    explicit Caster(const RayRequest& r) : req(r) {
        // Bullet's tree walk needs the inverse direction, its signs and the ray length filled in
        // by the callback. An axis with no movement gets a huge inverse in place of a division by
        // zero.
        btVector3 dir = (r.to - r.from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? BT_LARGE_FLOAT : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = dir.dot(r.to - r.from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can beat a hit at the very start.
        if (best.fraction <= 0.f) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == req.exclude || !entityOf(o)) return true;
        if (!req.hitTriggers && triggerOf(o)) return true;
        // A coarse test on the whole object; testPart then checks the layer of each part, since
        // one body can carry colliders from several layers.
        if (!(uint32_t(proxy->m_collisionFilterGroup) & req.layers)) return true;
        if (Part* t = triggerOf(o)) {
            testPart(*t, o);
            return true;
        }
        for (Part* p : entityOf(o)->solids) testPart(*p, o);
        return true;
    }

    void testPart(Part& p, const btCollisionObject* o) {
        if (!((req.layers >> p.layer) & 1u)) return;
        // Only game rays honour raycastTarget and skip parts around the origin. Wheel probes turn
        // gameRay off and meet those parts too.
        if (req.gameRay && !p.collider->raycastTarget()) return;
        if (req.gameRay && contains(p, req.from)) return;
        float fraction = 1.f;
        btVector3 normal;
        int type = p.shape->getShapeType();
        if (type == BOX_SHAPE_PROXYTYPE) {
            if (!exactBoxHit(p, req.from, req.to, fraction, normal)) return;
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            if (!exactSphereHit(p, req.from, req.to, fraction, normal)) return;
        } else if (type == CONVEX_HULL_SHAPE_PROXYTYPE && dynamic_cast<const HullShape*>(p.shape.get())) {
            if (!exactHullHit(p, req.from, req.to, fraction, normal)) return;
        } else if (!bulletHit(p, o, fraction, normal)) {
            return;
        }
        // Strictly nearer wins, so on a tie the part tested first stays.
        if (fraction >= best.fraction) return;
        // Drops hits within 0.1 mm of the origin, which is how shapes that contains() cannot judge
        // reveal that the ray began in them.
        if (req.gameRay && fraction * (req.to - req.from).length() < 1e-4f) return;
        best.part = &p;
        best.fraction = fraction;
        best.point = req.from.lerp(req.to, fraction);
        best.normal = normal.safeNormalize();
    }

    bool bulletHit(Part& p, const btCollisionObject* o, float& fraction, btVector3& normal) {
        btCollisionWorld::ClosestRayResultCallback cb(req.from, req.to);
        // Triangles seen from behind do not count as hits.
        cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        // Starting from the best fraction lets Bullet discard anything farther than the hit
        // already held.
        cb.m_closestHitFraction = best.fraction;
        btTransform from(btQuaternion::getIdentity(), req.from), to(btQuaternion::getIdentity(), req.to);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), p.shape.get(), partWorld(p), cb);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        normal = cb.m_hitNormalWorld;
        return true;
    }

    const RayRequest& req;
    RayResult best;
};

} // namespace

// Turns the indices of a Bullet contact into the part that was touched.
Part* partOf(const btCollisionObject* o, int partId, int index, const btVector3& worldPoint) {
    if (Part* t = triggerOf(o)) return t;
    Entity* e = entityOf(o);
    if (!e || e->solids.empty()) return nullptr;
    if (e->solids.size() == 1) return e->solids.front();
    // Bullet reports a compound child as part -1 with the child's index, which is used directly as
    // the index into solids, so that list must keep the order of the compound's children.
    if (partId == -1 && index >= 0 && size_t(index) < e->solids.size()) return e->solids[index];
    Part* firstMesh = nullptr;
    for (Part* p : e->solids) {
        if (!p->mesh) continue;
        if (!firstMesh) firstMesh = p;
        btVector3 lo, hi;
        p->shape->getAabb(partWorld(*p), lo, hi);
        // Otherwise the indices do not name a child, so the mesh whose bounds, widened by 1 cm,
        // hold the contact point is chosen. The margin allows for contacts slightly off the
        // surface; failing that, the first mesh is returned.
        btVector3 m(0.01f, 0.01f, 0.01f);
        if (TestPointAgainstAabb2(lo - m, hi + m, worldPoint)) return p;
    }
    return firstMesh ? firstMesh : e->solids.front();
}

bool castRay(const btCollisionWorld& world, const RayRequest& request, RayResult& result) {
    Caster caster(request);
    // The cast is needed because the broadphase's rayTest is not const.
    const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(request.from, request.to, caster);
    // On a miss the caller's result is left untouched.
    if (!caster.best.part) return false;
    result = caster.best;
    return true;
}

} // namespace eng
