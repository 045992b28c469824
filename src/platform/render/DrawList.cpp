/*
 * Builds one frame's lists of cameras, lights, meshes and screen items. gather() empties the
 * lists, then lets each active object's drawables enlist themselves through the add methods, which
 * read the current object from shared state, and finally sorts. A mesh item can later hash its
 * look and its content separately.
 */
#include "platform/render/DrawList.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderMath.h"

#include <algorithm>

namespace eng {

void DrawList::gather(const Runtime& rt, uint64_t frame) {
    clear();
    frame_ = frame;
    poses_ = &rt.drawPoses();
    for (const auto& o : rt.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        object_ = o.get();
        // The matrix is cached per object, so it must be invalidated here or the next object would
        // reuse the previous one's pose.
        haveModel_ = false;
        for (const auto& c : o->components())
            if (Drawable* d = c->drawable()) d->enlist(*this);
    }
    object_ = nullptr;
    sort();
    sunDirection = sun ? sun->transform().forward() : glm::normalize(glm::vec3(-0.35f, -0.8f, 0.5f));
}

void DrawList::clear() {
    cameras.clear();
    meshes.clear();
    sprites.clear();
    screen.clear();
    sun = nullptr;
    localLights.clear();
}

void DrawList::sort() {
    // Stable, so cameras of equal depth keep the order they were enlisted in.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    std::stable_sort(screen.begin(), screen.end(), [](const ScreenItem& a, const ScreenItem& b) {
        // Larger depth comes first: depths 2, 5, 5 become 5, 5, 2, with the two fives ordered by
        // sequence.
        return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
    });
}

const glm::mat4& DrawList::model() {
    if (!haveModel_) model_ = poses_->drawnMatrix(object_->transform()), haveModel_ = true;
    return model_;
}

int DrawList::layer() const {
    return object_->layer();
}

void DrawList::addLight(const Light& l) {
    // The first sun enlisted wins; later ones are dropped and do not become local lights.
    if (!l.isSun()) localLights.push_back(&l);
    else if (!sun) sun = &l;
}

void DrawList::addMesh(const MeshRenderer& r, MeshHolder* holder) {
    if (!holder) return;
    std::shared_ptr<Mesh> mesh = holder->mesh();
    GpuMesh* g = meshCache_.get(mesh, frame_);
    if (!g) return;
    const glm::mat4& m = model();
    // Stays null when the object has no parent.
    const Transform* root = nullptr;
    // The group's top: the hierarchy's, or the nearest part above that moves on its own.
    for (const Transform* t = object_->transform().parent(); t; t = t->parent()) {
        root = t;
        if (t->movesOnItsOwn()) break;
    }
    // The bounding sphere goes to world space: radius 2 with a maxScale of 3 becomes 6.
    meshes.push_back(
        {g, &r, mesh.get(), m, glm::vec3(m * glm::vec4(g->center, 1.f)), g->radius * maxScale(m), layer(), root});
}

uint64_t DrawList::MeshItem::look(unsigned texture) const {
    uint64_t h = fnv(kHashSeed, &texture, sizeof texture);
    // Receiving shadows and unlit together give 6.
    const uint32_t flags = (renderer->receiveShadows ? 2u : 0u) | (renderer->material.unlit ? 4u : 0u);
    h = fnv(h, &flags, sizeof flags);
    return fnv(h, &layer, sizeof layer);
}

uint64_t DrawList::MeshItem::content(uint64_t start) const {
    const Material& mat = renderer->material;
    const bool casts = renderer->castShadows;
    // Hashes the mesh's address, not its data, so the version must follow to reveal a change.
    uint64_t h = fnv(start, &mesh, sizeof mesh);
    h = fnv(h, &mesh->version, sizeof mesh->version);
    h = fnv(h, &mat.color, sizeof mat.color);
    h = fnv(h, &mat.tiling, sizeof mat.tiling);
    return fnv(h, &casts, sizeof casts);
}

} // namespace eng
