#include "platform/render/StaticBatcher.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/RenderMath.h"
#include "platform/render/TextureCache.h"

#include <cmath>

namespace eng {

namespace {
constexpr int kStillFrames = 60;
constexpr float kCellSize = 48.f;
} // namespace

void StaticBatcher::update(DrawList& list, uint64_t frame) {
    auto started = RenderCounters::Clock::now();
    collect(list, frame);
    counters_.addOwn(started);
    live_.clear();
    for (uint64_t key : pendingOrder_) {
        Pending& p = pending_[key];
        Batch& b = batches_[key];
        b.lastUsed = frame;
        live_.push_back(&b);
        if (b.members != p.members) build(list, b, p);
    }
    dropUnused(frame);
}

void StaticBatcher::collect(DrawList& list, uint64_t frame) {
    for (auto& key : pendingOrder_) pending_[key].items.clear();
    pendingOrder_.clear();
    for (size_t i = 0; i < list.meshes.size(); ++i) collectOne(list.meshes[i], i, frame);
}

void StaticBatcher::collectOne(DrawList::MeshItem& m, size_t index, uint64_t frame) {
    const Material& mat = m.renderer->material;
    if (mat.transparent || mat.color.a < 1.f) return;
    GLuint texture = textures_.get(mat.texture).id;
    uint64_t look = fnv(kHashSeed, &texture, sizeof texture);
    const uint32_t flags =
        (m.renderer->castShadows ? 1u : 0u) | (m.renderer->receiveShadows ? 2u : 0u) | (mat.unlit ? 4u : 0u);
    look = fnv(look, &flags, sizeof flags);
    look = fnv(look, &m.layer, sizeof m.layer);
    uint64_t sig = fnv(look, &m.model, sizeof m.model);
    sig = fnv(sig, &m.mesh, sizeof m.mesh);
    sig = fnv(sig, &m.mesh->version, sizeof m.mesh->version);
    sig = fnv(sig, &mat.color, sizeof mat.color);
    sig = fnv(sig, &mat.tiling, sizeof mat.tiling);
    Track& t = tracks_[m.renderer];
    t.still = t.signature == sig && t.lastSeen + 1 == frame ? t.still + 1 : 0;
    t.signature = sig;
    t.lastSeen = frame;
    if (t.still < kStillFrames) return;
    int cell[2] = {int(std::floor(m.center.x / kCellSize)), int(std::floor(m.center.z / kCellSize))};
    uint64_t key = fnv(look, cell, sizeof cell);
    Pending& p = pending_[key];
    if (p.items.empty()) {
        pendingOrder_.push_back(key);
        p.members = kHashSeed;
    }
    p.items.push_back(index);
    p.members = fnv(p.members, &sig, sizeof sig);
    m.batched = true;
}

void StaticBatcher::build(const DrawList& list, Batch& b, const Pending& p) {
    auto t0 = RenderCounters::Clock::now();
    vertices_.clear();
    indices_.clear();
    for (size_t i : p.items) {
        const DrawList::MeshItem& m = list.meshes[i];
        appendVertices(*m.mesh, &m.model, m.renderer->material.color, m.renderer->material.tiling, vertices_, indices_);
    }
    counters_.addOwn(t0);
    uploadBuffers(b.gpu, vertices_, indices_);
    const MeshRenderer& first = *list.meshes[p.items.front()].renderer;
    b.members = p.members;
    b.count = int(p.items.size());
    b.layer = list.meshes[p.items.front()].layer;
    b.castShadows = first.castShadows;
    b.texture = textures_.get(first.material.texture).id;
    b.params = {first.receiveShadows ? 1.f : 0.f, first.material.unlit ? 1.f : 0.f, 1.f, 1.f};
}

void StaticBatcher::dropUnused(uint64_t frame) {
    for (auto it = batches_.begin(); it != batches_.end();) {
        if (it->second.lastUsed != frame) {
            freeGpuMesh(it->second.gpu);
            it = batches_.erase(it);
        } else {
            ++it;
        }
    }
    if (frame % 60 == 0)
        for (auto it = tracks_.begin(); it != tracks_.end();)
            it = it->second.lastSeen + 1 < frame ? tracks_.erase(it) : std::next(it);
}

void StaticBatcher::clear() {
    for (auto& [key, b] : batches_) freeGpuMesh(b.gpu);
    batches_.clear();
    tracks_.clear();
    pending_.clear();
    pendingOrder_.clear();
    live_.clear();
}

InstanceQueue::Draw StaticBatcher::drawOf(const Batch& b, float distance) {
    return {&b.gpu, b.texture, distance, {glm::mat4(1.f), glm::vec4(1.f), b.params}};
}

} // namespace eng
