/*
 * Merges parts that hold still relative to their root into one mesh in the root's space, so that a
 * moving body draws with a single matrix. Each update tracks the listed items, collects settled
 * ones by look and root, and rebuilds a group only when its members change. Groups with equal
 * geometry share counted GPU buffers. Now and then a sweep drops groups and histories no longer in
 * use.
 */
#include "platform/render/RigidGroups.h"

#include "platform/core/DrawPoses.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <glm/matrix.hpp>

namespace eng {

namespace {
constexpr int kStillFrames = 5;        // frames a part keeps its place on its hierarchy before it joins
constexpr int kMaxChanges = 3;         // changes after which a part is taken to be animated
constexpr float kSamePlace = 1e-4f;    // matrix entries this close are the same place
constexpr uint64_t kForgetAfter = 120; // frames unseen before a part's history is dropped

bool samePlace(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > kSamePlace) return false;
    return true;
}
} // namespace

// Works out a root's matrix and inverse once per update, however many parts ask; refresh later
// takes the matrix from the same entry.
const glm::mat4& RigidGroups::rootInverse(const DrawList& list, const Transform& root) {
    auto [it, fresh] = roots_.try_emplace(&root);
    if (fresh) {
        it->second.first = list.poses().drawnMatrix(root);
        it->second.second = glm::inverse(it->second.first);
    }
    return it->second.second;
}

void RigidGroups::update(DrawList& list, uint64_t frame) {
    auto t0 = RenderCounters::Clock::now();
    roots_.clear();
    // Empties only the lists filled last time and keeps them for reuse.
    for (uint64_t key : candidateOrder_) candidates_[key].clear();
    candidateOrder_.clear();
    for (size_t i = 0; i < list.meshes.size(); ++i) track(list, i, frame);
    counters_.addOwn(t0);
    live_.clear();
    for (uint64_t key : candidateOrder_) {
        // Merging a lone part would save nothing, so it stays an item of its own.
        const auto& members = candidates_[key];
        if (members.size() >= 2) refresh(list, key, members, frame);
    }
    if (frame % 60 == 0) sweep(frame);
}

void RigidGroups::track(DrawList& list, size_t index, uint64_t frame) {
    DrawList::MeshItem& m = list.meshes[index];
    const Material& mat = m.renderer->material;
    if (m.batched || !m.root || mat.transparent || mat.color.a < 1.f) return;
    // The part's place as seen from its root: with no rotation, a root at x = 10 and a part at 12
    // give 2, and still 2 after both move by 5.
    const glm::mat4 relative = rootInverse(list, *m.root) * m.model;
    const uint64_t look = m.look(textures_.get(mat.texture).id);
    const uint64_t sig = m.content(look);
    auto [it, fresh] = tracks_.try_emplace(m.renderer);
    Track& t = it->second;
    // Missing a single frame counts as a change too, as does a new look, mesh or place.
    const bool same = !fresh && t.signature == sig && t.lastSeen + 1 == frame && samePlace(t.relative, relative);
    if (!same) {
        if (!fresh) ++t.changes;
        t.still = 0;
        t.signature = sig;
        // Replaced only on a change. Slow drift is thus measured from the stored place until it
        // exceeds the tolerance, and smaller jitter never reaches the group's hash.
        t.relative = relative;
    } else {
        ++t.still;
    }
    t.lastSeen = frame;
    // A part first seen at frame 10 and then still joins at frame 15. A fourth change keeps it out
    // for as long as its history lasts.
    if (t.still < kStillFrames || t.changes > kMaxChanges) return;
    uint64_t key = fnv(look, &m.root, sizeof m.root);
    auto& members = candidates_[key];
    if (members.empty()) candidateOrder_.push_back(key);
    members.push_back({index, &t});
}

void RigidGroups::refresh(DrawList& list, uint64_t key, const std::vector<Candidate>& members, uint64_t frame) {
    uint64_t hash = kHashSeed;
    // The hash depends on order and covers who the members are, what they look like and where they
    // sit, but not the root's motion.
    for (const Candidate& c : members) {
        const MeshRenderer* r = list.meshes[c.item].renderer;
        hash = fnv(hash, &r, sizeof r);
        hash = fnv(hash, &c.track->signature, sizeof c.track->signature);
        hash = fnv(hash, &c.track->relative, sizeof c.track->relative);
    }
    Built& b = built_[key];
    if (b.members != hash) {
        rebuild(list, b, members);
        b.members = hash;
    }
    b.lastUsed = frame;
    const DrawList::MeshItem& first = list.meshes[members.front().item];
    Group& g = b.group;
    // Taken afresh each frame: this is how the merged mesh follows its root without a rebuild.
    g.model = roots_[first.root].first;
    g.center = glm::vec3(g.model * glm::vec4(g.gpu->center, 1.f));
    g.radius = g.gpu->radius * maxScale(g.model);
    live_.push_back(&g);
    for (const Candidate& c : members) list.meshes[c.item].batched = true;
}

void RigidGroups::rebuild(DrawList& list, Built& b, const std::vector<Candidate>& members) {
    auto t0 = RenderCounters::Clock::now();
    std::vector<Candidate> ordered = members;
    // Casters first, so that the shadow pass draws them as one range.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [&](const Candidate& c) { return list.meshes[c.item].renderer->castShadows; });
    vertices_.clear();
    indices_.clear();
    uint32_t casters = 0;
    for (const Candidate& c : ordered) {
        const DrawList::MeshItem& m = list.meshes[c.item];
        const Material& mat = m.renderer->material;
        appendVertices(*m.mesh, &c.track->relative, mat.color, mat.tiling, vertices_, indices_);
        // Casters come first, so the index count after the last of them is the length of their
        // range.
        if (m.renderer->castShadows) casters = uint32_t(indices_.size());
    }
    uint64_t content = fnv(kHashSeed, vertices_.data(), vertices_.size() * sizeof(float));
    content = fnv(content, indices_.data(), indices_.size() * sizeof(uint32_t));
    counters_.addOwn(t0);
    // Other members can still yield the same bytes; then the buffers stay. Otherwise the new ones
    // gain this user before the old ones lose it.
    if (content != b.content) {
        auto [it, fresh] = shared_.try_emplace(content);
        if (fresh) uploadBuffers(it->second.gpu, vertices_, indices_);
        ++it->second.users;
        release(b.content);
        b.content = content;
    }
    const DrawList::MeshItem& first = list.meshes[members.front().item];
    Group& g = b.group;
    g.gpu = &shared_[content].gpu;
    // The first member can speak for all of them, since the group's key includes the look.
    g.texture = textures_.get(first.renderer->material.texture).id;
    g.params = {first.renderer->receiveShadows ? 1.f : 0.f, first.renderer->material.unlit ? 1.f : 0.f, 1.f, 1.f};
    g.layer = first.layer;
    g.casters = {0, casters};
}

// The last user frees the buffers; a content not in the table is passed over.
void RigidGroups::release(uint64_t content) {
    auto it = shared_.find(content);
    if (it == shared_.end() || --it->second.users > 0) return;
    freeGpuMesh(it->second.gpu);
    shared_.erase(it);
}

void RigidGroups::sweep(uint64_t frame) {
    for (auto it = built_.begin(); it != built_.end();) {
        // At frame 120 a group last used at 118 goes and one used at 119 stays. Those in live_
        // were used this frame, so their pointers hold.
        if (it->second.lastUsed + 1 < frame) {
            release(it->second.content);
            it = built_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the groups are refreshed, when the candidates' pointers to tracks are done with.
    // A part that returns after being dropped starts with no changes counted.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.lastSeen + kForgetAfter < frame ? tracks_.erase(it) : std::next(it);
}

void RigidGroups::clear() {
    // Groups only point at these buffers, so freeing each shared entry once covers all of them,
    // whatever its user count.
    for (auto& [content, s] : shared_) freeGpuMesh(s.gpu);
    shared_.clear();
    built_.clear();
    tracks_.clear();
    roots_.clear();
    candidates_.clear();
    candidateOrder_.clear();
    live_.clear();
}

} // namespace eng
