#include "platform/render/StaticBatcher.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Meshes join on the first frame they are drawn, so that the merge is part of a level's first
// frame; those that move later leave again.
constexpr int kStillFrames = 0;
constexpr uint64_t kRebuildGap = 30;   // frames between rebuilds of one look for late joiners
constexpr uint64_t kForgetAfter = 120; // frames unseen before a renderer's history is dropped
} // namespace

void StaticBatcher::update(DrawList& list, uint64_t frame) {
    auto started = RenderCounters::Clock::now();
    collect(list, frame);
    for (auto& [key, t] : tracks_)
        if (t.state == State::Joined && t.lastSeen != frame) leave(t);
    counters_.addOwn(started);
    bool built = false;
    for (auto it = batches_.begin(); it != batches_.end();) {
        Batch& b = *it->second;
        if (b.waiting && (b.builtFrame == 0 || frame - b.builtFrame >= kRebuildGap)) {
            build(list, it->first, b, frame);
            built = true;
        }
        if (b.members == 0 && !b.waiting) {
            freeGpuMesh(b.gpu);
            it = batches_.erase(it);
        } else {
            ++it;
        }
    }
    // The merged arrays are on the GPU now, and rebuilds are rare: the scratch goes.
    if (built) vertices_ = {}, indices_ = {};
    live_.clear();
    for (auto& [key, b] : batches_)
        if (b->members > 0) live_.push_back(b.get());
    if (frame % 60 == 0) sweep(frame);
}

void StaticBatcher::collect(DrawList& list, uint64_t frame) {
    for (size_t i = 0; i < list.meshes.size(); ++i) collectOne(list.meshes[i], i, frame);
}

void StaticBatcher::collectOne(DrawList::MeshItem& m, size_t index, uint64_t frame) {
    const Material& mat = m.renderer->material;
    if (mat.transparent || mat.color.a < 1.f) return;
    const uint64_t look = m.look(textures_.get(mat.texture).id);
    const uint64_t sig = m.content(fnv(look, &m.model, sizeof m.model));
    auto [it, fresh] = tracks_.try_emplace(m.renderer);
    Track& t = it->second;
    if (!fresh && (t.signature != sig || t.lastSeen + 1 != frame)) {
        // It moved, changed or came back: it is drawn on its own for good.
        if (t.state == State::Joined) leave(t);
        t.state = State::Excluded;
    }
    t.still = fresh ? 0 : t.still + 1;
    t.signature = sig;
    t.look = look;
    t.lastSeen = frame;
    t.item = index;
    if (t.state == State::Waiting && t.still >= kStillFrames) {
        t.state = State::Ready;
        auto& b = batches_[look];
        if (!b) b = std::make_unique<Batch>();
        b->waiting = true;
    }
    if (t.state == State::Joined) m.batched = true;
}

// Its triangles turn degenerate in place: the rest of the buffer stays as it is.
void StaticBatcher::leave(Track& t) {
    t.state = State::Excluded;
    auto it = batches_.find(t.look);
    if (it == batches_.end() || t.placed.count == 0) return;
    Batch& b = *it->second;
    indices_.assign(t.placed.count, 0u);
    glBindVertexArray(b.gpu.vao);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(t.placed.first * sizeof(uint32_t)),
                    GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data());
    glBindVertexArray(0);
    t.placed = {};
    --b.members;
    ++b.version;
}

void StaticBatcher::build(DrawList& list, uint64_t key, Batch& b, uint64_t frame) {
    auto t0 = RenderCounters::Clock::now();
    struct Entry {
        uint64_t order;
        Track* track;
    };
    std::vector<Entry> entries;
    for (auto& [r, t] : tracks_) {
        if (t.look != key || t.lastSeen != frame || (t.state != State::Joined && t.state != State::Ready)) continue;
        const DrawList::MeshItem& m = list.meshes[t.item];
        uint64_t cell = curveIndex(int(std::floor(m.center.x / kCellSize)), int(std::floor(m.center.z / kCellSize)));
        // Casters lead their cell, so that the shadow pass draws them as one range.
        entries.push_back({cell * 2 + (m.renderer->castShadows ? 0 : 1), &t});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) { return a.order < c.order; });
    vertices_.clear();
    indices_.clear();
    b.cells.clear();
    uint64_t cellOf = ~0ull;
    size_t cellVertices = 0;
    auto closeCell = [&] {
        if (b.cells.empty()) return;
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = cellVertices; i < vertices_.size(); i += 12) {
            glm::vec3 p(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        Cell& c = b.cells.back();
        c.center = (lo + hi) * 0.5f;
        c.radius = glm::length(hi - lo) * 0.5f;
        c.all.count = uint32_t(indices_.size()) - c.all.first;
    };
    for (const Entry& e : entries) {
        if (e.order / 2 != cellOf) {
            closeCell();
            cellOf = e.order / 2;
            cellVertices = vertices_.size();
            b.cells.push_back({});
            b.cells.back().all.first = b.cells.back().casters.first = uint32_t(indices_.size());
        }
        const DrawList::MeshItem& m = list.meshes[e.track->item];
        const uint32_t before = uint32_t(indices_.size());
        appendVertices(*m.mesh, &m.model, m.renderer->material.color, m.renderer->material.tiling, vertices_, indices_);
        e.track->placed = {before, uint32_t(indices_.size()) - before};
        e.track->state = State::Joined;
        if (m.renderer->castShadows) b.cells.back().casters.count += e.track->placed.count;
    }
    closeCell();
    counters_.addOwn(t0);
    b.members = int(entries.size());
    b.waiting = false;
    b.builtFrame = frame;
    ++b.version;
    if (entries.empty()) return;
    uploadBuffers(b.gpu, vertices_, indices_);
    const DrawList::MeshItem& first = list.meshes[entries.front().track->item];
    b.layer = first.layer;
    b.texture = textures_.get(first.renderer->material.texture).id;
    b.params = {first.renderer->receiveShadows ? 1.f : 0.f, first.renderer->material.unlit ? 1.f : 0.f, 1.f, 1.f};
    for (const Entry& e : entries) list.meshes[e.track->item].batched = true;
}

void StaticBatcher::sweep(uint64_t frame) {
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.lastSeen + kForgetAfter < frame ? tracks_.erase(it) : std::next(it);
}

void StaticBatcher::clear() {
    for (auto& [key, b] : batches_) freeGpuMesh(b->gpu);
    batches_.clear();
    tracks_.clear();
    live_.clear();
}

void StaticBatcher::addVisible(const Batch& b, const Frustum& planes, glm::vec3 eye, bool castersOnly,
                               std::vector<InstanceQueue::Draw>& draws) {
    const size_t start = draws.size();
    for (const Cell& c : b.cells) {
        const IndexRange r = castersOnly ? c.casters : c.all;
        if (r.count == 0 || !sphereVisible(planes, c.center, c.radius)) continue;
        const float distance = std::max(0.f, glm::length(c.center - eye) - c.radius);
        if (draws.size() > start && draws.back().range.first + draws.back().range.count == r.first) {
            draws.back().range.count += r.count;
            draws.back().distance = std::min(draws.back().distance, distance);
        } else {
            draws.push_back({&b.gpu, b.texture, distance, {glm::mat4(1.f), glm::vec4(1.f), b.params}, r});
        }
    }
}

} // namespace eng
