#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/InstanceQueue.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class TextureCache;
struct RenderCounters;

// Geometry that has kept still for a while is merged into world-space batches per
// grid cell and look: the software rasteriser pays for every draw and every instance.
class StaticBatcher {
public:
    struct Batch {
        GpuMesh gpu;
        uint64_t members = 0; // hash of what it was built from
        int count = 0;
        int layer = 0;
        bool castShadows = true;
        GLuint texture = 0;
        glm::vec4 params{1.f};
        uint64_t lastUsed = 0;
    };

    StaticBatcher(TextureCache& textures, RenderCounters& counters) : textures_(textures), counters_(counters) {}
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;
    ~StaticBatcher() { clear(); }

    // Marks the still meshes of the list as batched and brings their batches up to date.
    void update(DrawList& list, uint64_t frame);
    void clear();

    // This frame's batches.
    const std::vector<Batch*>& batches() const { return live_; }
    // Batches are already in the world: an identity instance draws them.
    static InstanceQueue::Draw drawOf(const Batch& b, float distance);

private:
    struct Track {
        uint64_t signature = 0;
        int still = 0;
        uint64_t lastSeen = 0;
    };
    struct Pending {
        uint64_t members = 0;
        std::vector<size_t> items;
    };
    void collect(DrawList& list, uint64_t frame);
    void collectOne(DrawList::MeshItem& m, size_t index, uint64_t frame);
    void build(const DrawList& list, Batch& b, const Pending& p);
    void dropUnused(uint64_t frame);

    TextureCache& textures_;
    RenderCounters& counters_;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::unordered_map<uint64_t, Batch> batches_;
    std::unordered_map<uint64_t, Pending> pending_;
    std::vector<uint64_t> pendingOrder_;
    std::vector<Batch*> live_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace eng
