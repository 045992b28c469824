#include "platform/render/StaticBatcher.h"

#include "platform/render/GridCut.h"
#include "platform/render/LocalLights.h"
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
    // Blended surfaces need sorting by depth, which a merged buffer cannot give. Returning before
    // lastSeen is set also makes a joined mesh that turns transparent leave in update().
    if (mat.transparent || mat.color.a < 1.f) return;
    const uint64_t look = m.look(textures_.get(mat.texture).id);
    // The matrix is hashed by its raw bytes, so even a tiny move gives a new signature.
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
    // With kStillFrames at 0 a new track passes from Waiting to Ready within this call. Excluded
    // tracks can't pass, as their state is no longer Waiting.
    if (t.state == State::Waiting && t.still >= kStillFrames) {
        t.state = State::Ready;
        auto& b = batches_[look];
        if (!b) b = std::make_unique<Batch>();
        b->waiting = true;
    }
    // A Ready mesh is not flagged here; build() does that once its triangles are in the buffer.
    if (t.state == State::Joined) m.batched = true;
}

// Its triangles turn degenerate in place: the rest of the buffer stays as it is.
void StaticBatcher::leave(Track& t) {
    t.state = State::Excluded;
    auto it = batches_.find(t.look);
    if (it == batches_.end() || t.placed.empty()) return;
    Batch& b = *it->second;
    glBindVertexArray(b.gpu.vao);
    for (const IndexRange& r : t.placed) {
        indices_.assign(r.count, 0u);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(r.first * sizeof(uint32_t)),
                        GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data());
    }
    glBindVertexArray(0);
    t.placed.clear();
    --b.members;
    ++b.version;
}

void StaticBatcher::build(DrawList& list, uint64_t key, Batch& b, uint64_t frame) {
    auto t0 = RenderCounters::Clock::now();
    // Every member's triangles in the world, in the cell of its centre; a member wider than a
    // cell (the ground, the road) cut along the cells, a piece in each.
    pieces_.clear();
    pieceVertices_.clear();
    pieceIndices_.clear();
    std::vector<Track*> members;
    for (auto& entry : tracks_) {
        Track& t = entry.second; // a named reference: clang 14 cannot capture a structured binding
        if (t.look != key || t.lastSeen != frame || (t.state != State::Joined && t.state != State::Ready)) continue;
        members.push_back(&t);
        t.placed.clear();
        const DrawList::MeshItem& m = list.meshes[t.item];
        const Material& mat = m.renderer->material;
        const bool wide = 2.f * m.radius > kCellSize;
        const Part part = Part((wide ? 2 : 0) + (m.renderer->castShadows ? 0 : 1));
        const auto add = [&](int cx, int cz, const std::vector<float>& v, const std::vector<uint32_t>& idx) {
            pieces_.push_back({part, curveIndex(cx, cz), m.radius, &t, uint32_t(pieceVertices_.size() / 12),
                               uint32_t(v.size() / 12), uint32_t(pieceIndices_.size()), uint32_t(idx.size())});
            pieceVertices_.insert(pieceVertices_.end(), v.begin(), v.end());
            pieceIndices_.insert(pieceIndices_.end(), idx.begin(), idx.end());
        };
        vertices_.clear();
        indices_.clear();
        appendVertices(*m.mesh, &m.model, mat.color, mat.tiling, vertices_, indices_);
        if (wide) cutAlongGrid(vertices_, indices_, kCellSize, add);
        else add(int(std::floor(m.center.x / kCellSize)), int(std::floor(m.center.z / kCellSize)), vertices_, indices_);
    }
    // Part by part, each the cells along the curve: the shadow pass draws neighbouring cells'
    // casters as one range, and the view draws what stands on something before it, as that is
    // smaller (a cone, the road, the ground): it hides what it stands on before that is shaded.
    // Within a cell the smaller members first, then the scene's order, so that the same scene
    // draws the same way in every build and run.
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& c) {
        if (a.part != c.part) return a.part < c.part;
        if (a.cell != c.cell) return a.cell < c.cell;
        if (a.radius != c.radius) return a.radius < c.radius;
        if (a.track->item != c.track->item) return a.track->item < c.track->item;
        return a.firstIndex < c.firstIndex;
    });
    std::vector<uint64_t> keys;
    for (const Piece& e : pieces_) keys.push_back(e.cell);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    vertices_.clear();
    indices_.clear();
    b.cells.assign(keys.size(), {});
    std::vector<std::pair<glm::vec3, glm::vec3>> bounds(keys.size(), {glm::vec3(1e30f), glm::vec3(-1e30f)});
    for (const Piece& e : pieces_) {
        const size_t k = size_t(std::lower_bound(keys.begin(), keys.end(), e.cell) - keys.begin());
        IndexRange& range = b.cells[k].parts[e.part];
        if (range.count == 0) range.first = uint32_t(indices_.size());
        const uint32_t base = uint32_t(vertices_.size() / 12);
        const auto from = pieceVertices_.begin() + std::ptrdiff_t(size_t(e.firstVertex) * 12);
        vertices_.insert(vertices_.end(), from, from + std::ptrdiff_t(size_t(e.vertexCount) * 12));
        for (size_t i = size_t(base) * 12; i < vertices_.size(); i += 12) {
            const glm::vec3 p(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
            bounds[k].first = glm::min(bounds[k].first, p), bounds[k].second = glm::max(bounds[k].second, p);
        }
        const uint32_t before = uint32_t(indices_.size());
        for (uint32_t i = 0; i < e.count; ++i) indices_.push_back(base + pieceIndices_[e.firstIndex + i]);
        range.count += e.count;

        e.track->placed.push_back({before, e.count});
        e.track->state = State::Joined;
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        b.cells[k].center = (bounds[k].first + bounds[k].second) * 0.5f;
        b.cells[k].radius = glm::length(bounds[k].second - bounds[k].first) * 0.5f;
    }
    counters_.addOwn(t0);
    b.members = int(members.size());
    b.waiting = false;
    b.builtFrame = frame;
    ++b.version;
    if (members.empty()) return;
    uploadBuffers(b.gpu, vertices_, indices_);
    // The copies are on the GPU now: a level's worth of them need not stay in memory.
    for (auto* v : {&vertices_, &pieceVertices_}) std::vector<float>().swap(*v);
    for (auto* v : {&indices_, &pieceIndices_}) std::vector<uint32_t>().swap(*v);
    std::vector<Piece>().swap(pieces_);
    const DrawList::MeshItem& first = list.meshes[members.front()->item];
    b.layer = first.layer;
    b.texture = textures_.get(first.renderer->material.texture).id;
    b.params = {first.renderer->receiveShadows ? 1.f : 0.f, first.renderer->material.unlit ? 1.f : 0.f, 1.f, 1.f};
    for (const Track* t : members) list.meshes[t->item].batched = true;
}

void StaticBatcher::sweep(uint64_t frame) {
    // A renderer unseen for longer than kForgetAfter counts as new if it returns, and may join
    // again. Joined tracks are not lost here, since update() has already made the unseen ones
    // leave.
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
                               const LocalLights* lights, const Frustum* shadowBox,
                               std::vector<InstanceQueue::Draw>& draws) {
    // Ranges this close in the buffer join over the cells out of view between them: those cost
    // the rasteriser less to pass over than another draw.
    constexpr uint32_t kJoinGap = 3072; // indices
    for (int part = 0; part < kParts; ++part) {
        if (castersOnly && part != NarrowCasters && part != WideCasters) continue;
        const size_t start = draws.size();
        for (const Cell& c : b.cells) {
            const IndexRange r = c.parts[size_t(part)];
            if (r.count == 0 || !sphereVisible(planes, c.center, c.radius)) continue;
            const float distance = std::max(0.f, glm::length(c.center - eye) - c.radius);
            const uint32_t lit = lights ? lights->reaching(c.center, c.radius) : 0u;
            glm::vec4 params = b.params;
            if (shadowBox && !sphereVisible(*shadowBox, c.center, c.radius)) params.x = 0.f;
            InstanceQueue::Draw* last = draws.size() > start ? &draws.back() : nullptr;
            const uint32_t end = last ? last->range.first + last->range.count : 0;
            if (last && last->lights == lit && last->instance.params == params && r.first >= end &&
                r.first - end <= kJoinGap) {
                last->range.count = r.first + r.count - last->range.first;
                last->distance = std::min(last->distance, distance);
            } else {
                draws.push_back({&b.gpu, b.texture, distance, {glm::mat4(1.f), glm::vec4(1.f), params}, r, 0, lit});
                // What the world stands on draws after what stands on it.
                draws.back().tier = uint8_t(part + 1);
            }
        }
    }
}

} // namespace eng
