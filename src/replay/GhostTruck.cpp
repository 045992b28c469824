/*
 * Builds a see-through double of a vehicle and moves it along a recorded path. place copies the
 * model's object tree through copyMeshes, then attaches the component that holds the path and
 * start time; from then on lateUpdate sets the pose from the game clock each frame.
 */
#include "replay/GhostTruck.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace {

bool acts(const eng::SceneObject& o) {
    return o.getComponent<eng::Behaviour>() != nullptr;
}

using Parts = std::vector<const eng::SceneObject*>;

// Recurses over the children; the tests for inactive, acting and left-out parts apply to children
// only, so the object passed in first is taken as it is.
void copyMeshes(eng::Runtime& rt, const eng::SceneObject& from, eng::SceneObject& to, const Parts& leaveOut) {
    to.setLayer(from.layer());
    auto* holder = from.getComponent<eng::MeshHolder>();
    const auto* renderer = from.getComponent<eng::MeshRenderer>();
    if (holder && renderer && renderer->enabled) {
        auto* h = to.addComponent<eng::MeshHolder>();
        h->recipe = holder->recipe;
        h->setMesh(holder->mesh());
        auto* r = to.addComponent<eng::MeshRenderer>();
        r->material = renderer->material;
        r->material.transparent = true;
        // Scales the material's own alpha, so a part at 0.5 ends at 0.175 and stays fainter than
        // an opaque one.
        r->material.color.a *= GhostTruck::kOpacity;
        r->castShadows = false;
        r->receiveShadows = false;
    }
    for (eng::Transform* child : from.transform().children()) {
        const eng::SceneObject& part = child->object();
        // Skipping a part here skips its whole subtree too.
        if (!part.activeSelf() || acts(part)) continue;
        if (std::find(leaveOut.begin(), leaveOut.end(), &part) != leaveOut.end()) continue;
        // A part without a visible mesh still gets an object, since the local transforms below it
        // are relative to it.
        eng::SceneObject& copy = rt.createObject(part.name(), &to);
        copy.transform().setLocalPosition(child->localPosition());
        copy.transform().setLocalRotation(child->localRotation());
        copy.transform().setLocalScale(child->localScale());
        copyMeshes(rt, part, copy, leaveOut);
    }
}

} // namespace

void GhostTruck::describe(eng::TypeBuilder<GhostTruck>&) {}
ENG_REGISTER_COMPONENT(GhostTruck, "GhostTruck");

void GhostTruck::lateUpdate() {
    // Subtracts before narrowing to float, so a large game time costs no precision.
    GhostPath::Pose pose = path.at(float(time().time - startTime));
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
}

eng::SceneObject& GhostTruck::place(eng::Runtime& rt, const eng::SceneObject& model, GhostPath path, double startTime,
                                    const Parts& leaveOut) {
    eng::SceneObject& ghost = rt.createObject("Ghost");
    ghost.transform().setLocalScale(model.transform().localScale());
    copyMeshes(rt, model, ghost, leaveOut);
    auto* follow = ghost.addComponent<GhostTruck>();
    follow->path = std::move(path);
    follow->startTime = startTime;
    // Read from the component, as path has been moved from. Posing now keeps the ghost from
    // standing at its creation spot until the first lateUpdate.
    GhostPath::Pose pose = follow->path.at(0.f);
    ghost.transform().setPosition(pose.position);
    ghost.transform().setRotation(pose.rotation);
    return ghost;
}
