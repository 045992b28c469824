#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/RenderMath.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class LocalLights;
class TextureCache;
struct RenderCounters;

// Geometry that keeps still from its first frame is merged into one world-space buffer per
// look (texture, layer, lighting flags). The buffer holds grid cells one after another along
// a space-filling curve, each cell's shadow casters first, so that neighbouring visible cells
// draw as one range: the software rasteriser pays for every draw and every instance. Members
// wider than a cell (the ground, the road) follow the cells, one cell each.
// A member that moves, changes or goes leaves its cell (its triangles become degenerate) and
// is drawn on its own from then on; members that join later rebuild their look's buffer.
class StaticBatcher {
public:
    struct Cell {
        glm::vec3 center{0.f};
        float radius = 0.f;
        IndexRange all, casters; // casters: the front of all
        bool wide = false;       // one member wider than a cell
    };
    struct Batch {
        GpuMesh gpu;
        std::vector<Cell> cells; // in buffer order
        int layer = 0;
        GLuint texture = 0;
        glm::vec4 params{1.f};
        int members = 0;
        uint64_t version = 0; // changes with every rebuild or removal
        uint64_t builtFrame = 0;
        bool waiting = false; // members are ready to join at the next rebuild
    };

    StaticBatcher(TextureCache& textures, RenderCounters& counters) : textures_(textures), counters_(counters) {}
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;
    ~StaticBatcher() { clear(); }

    // Marks the merged meshes of the list as batched and brings the buffers up to date.
    void update(DrawList& list, uint64_t frame);
    void clear();

    // Every look's batch that has geometry.
    const std::vector<const Batch*>& batches() const { return live_; }
    // Draws of a batch's cells that meet the planes (only their casters, if asked), neighbours in
    // the buffer that the same local lights reach (none without lights) joined into one range;
    // already in the world, so an identity instance draws them.
    static void addVisible(const Batch& b, const Frustum& planes, glm::vec3 eye, bool castersOnly,
                           const LocalLights* lights, std::vector<InstanceQueue::Draw>& draws);

    static constexpr float kCellSize = 48.f;
    // The draw distance that members wider than a cell are put beyond, plus their radius.
    static constexpr float kBeneath = 1e7f;

private:
    enum class State { Waiting, Ready, Joined, Excluded };
    struct Track {
        uint64_t signature = 0;
        uint64_t look = 0;
        int still = 0;
        uint64_t lastSeen = 0;
        State state = State::Waiting;
        size_t item = 0;   // index in this frame's list
        IndexRange placed; // where its triangles are, once joined
    };
    void collect(DrawList& list, uint64_t frame);
    void collectOne(DrawList::MeshItem& m, size_t index, uint64_t frame);
    void leave(Track& t);
    void build(DrawList& list, uint64_t key, Batch& b, uint64_t frame);
    void sweep(uint64_t frame);

    TextureCache& textures_;
    RenderCounters& counters_;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::unordered_map<uint64_t, std::unique_ptr<Batch>> batches_;
    std::vector<const Batch*> live_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace eng
