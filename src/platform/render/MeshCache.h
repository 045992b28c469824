#pragma once
#include "platform/render/GpuMesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

// The GPU buffers of the scene's meshes. Meshes with the same content share one set;
// a mesh that changes at run time gets buffers of its own. Unused buffers are freed.
class MeshCache {
public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    // The buffers of a mesh, uploaded when new or changed; nullptr for an empty mesh.
    GpuMesh* get(const std::shared_ptr<Mesh>& mesh, uint64_t frame);
    // Frees buffers of meshes gone or unused for a while.
    void sweep(uint64_t frame);
    void clear();

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        GpuMesh* gpu = nullptr;
        bool own = false;
        uint64_t lastUsed = 0;
    };
    void release(Entry& e);
    GpuMesh* shareOf(const Mesh& mesh);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> shared_;
    std::vector<std::unique_ptr<GpuMesh>> owned_;
};

} // namespace eng
