#include "platform/render/MeshCache.h"

#include "platform/render/Mesh.h"
#include "platform/render/RenderMath.h"

#include <algorithm>

namespace eng {

namespace {
constexpr uint64_t kMeshKeepFrames = 120; // unused GPU meshes are freed after this many frames
}

MeshCache::~MeshCache() {
    for (auto& [h, g] : shared_) freeGpuMesh(*g);
    for (auto& g : owned_) freeGpuMesh(*g);
}

void MeshCache::release(Entry& e) {
    if (!e.gpu) return;
    if (e.own) {
        freeGpuMesh(*e.gpu);
        owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == e.gpu; }),
                     owned_.end());
    } else if (--e.gpu->users == 0) {
        freeGpuMesh(*e.gpu);
        shared_.erase(e.gpu->hash);
    }
    e.gpu = nullptr;
}

GpuMesh* MeshCache::get(const std::shared_ptr<Mesh>& mesh, uint64_t frame) {
    if (!mesh || mesh->empty()) return nullptr;
    Entry& e = entries_[mesh.get()];
    if (e.gpu && e.mesh.lock() != mesh) release(e), e = Entry{}; // a new mesh at a freed one's address
    e.lastUsed = frame;
    if (e.gpu && e.version == mesh->version) return e.gpu;
    if (e.gpu && !e.own) {
        // It changed at run time: from now on it has buffers of its own.
        release(e);
        owned_.push_back(std::make_unique<GpuMesh>());
        e.gpu = owned_.back().get();
        e.own = true;
    }
    e.mesh = mesh;
    e.version = mesh->version;
    if (e.own) {
        uploadMesh(*e.gpu, *mesh);
        return e.gpu;
    }
    e.gpu = shareOf(*mesh);
    ++e.gpu->users;
    return e.gpu;
}

// Meshes with the same content (the same recipe) share one set of buffers.
GpuMesh* MeshCache::shareOf(const Mesh& mesh) {
    uint64_t h = hashMesh(mesh);
    auto it = shared_.find(h);
    if (it == shared_.end()) {
        auto g = std::make_unique<GpuMesh>();
        g->hash = h;
        uploadMesh(*g, mesh);
        it = shared_.emplace(h, std::move(g)).first;
    }
    return it->second.get();
}

void MeshCache::sweep(uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired() || frame - it->second.lastUsed > kMeshKeepFrames) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::clear() {
    for (auto& [m, e] : entries_) release(e);
    entries_.clear();
}

} // namespace eng
