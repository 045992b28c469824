#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/RenderMath.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class LocalLights;
class TextureCache;
struct RenderCounters;

// Geometry that keeps still from its first frame is merged into one world-space buffer per
// look (texture, layer, lighting flags). The buffer holds four parts (shadow casters and the
// rest, of members within a cell and of those wider), each the grid cells one after another
// along a space-filling curve, so that neighbouring visible cells draw as one range: the software rasteriser pays for
// every draw and every instance. Members wider than a cell (the ground, the road) are cut along the cells, a piece in
// each, so that only what is in view is drawn and only the cells a local light reaches pay for it. A member that moves,
// changes or goes leaves its cell (its triangles become degenerate) and is drawn on its own from then on; members that
// join later rebuild their look's buffer.
class StaticBatcher {
public:
    // Members wider than a cell are cut along the cells; the shadow pass draws the casters.
    enum Part { NarrowCasters, Narrow, WideCasters, Wide, kParts };
    struct Cell {
        glm::vec3 center{0.f};
        float radius = 0.f;
        std::array<IndexRange, kParts> parts; // each part's triangles in the cell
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
    // Draws of a batch's cells that meet the planes, part by part (only the casters, if asked), neighbours in the
    // buffer that the same local lights reach (none without lights) and that lie alike in or out of the shadow map's
    // box (if given; out of it nothing receives a shadow) joined into one range; already in the world, so an identity
    // instance draws them.
    static void addVisible(const Batch& b, const Frustum& planes, glm::vec3 eye, bool castersOnly,
                           const LocalLights* lights, const Frustum* shadowBox,
                           std::vector<InstanceQueue::Draw>& draws);

    static constexpr float kCellSize = 48.f;

private:
    enum class State { Waiting, Ready, Joined, Excluded };
    struct Track {
        uint64_t signature = 0;
        uint64_t look = 0;
        int still = 0;
        uint64_t lastSeen = 0;
        State state = State::Waiting;
        size_t item = 0;                // index in this frame's list
        std::vector<IndexRange> placed; // where its triangles are, once joined
    };
    // A member's triangles in one cell, while a buffer is built.
    struct Piece {
        Part part;
        uint64_t cell;
        float radius; // of the whole member
        Track* track;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, count; // indices count from firstVertex
    };
    void collect(DrawList& list, uint64_t frame);
    void collectOne(DrawList::MeshItem& m, size_t index, uint64_t frame);
    void leave(Track& t);
    void build(DrawList& list, uint64_t key, Batch& b, uint64_t frame);
    void sweep(uint64_t frame);

    TextureCache& textures_;
    RenderCounters& counters_;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::map<uint64_t, std::unique_ptr<Batch>> batches_; // by look, in an order no build changes
    std::vector<const Batch*> live_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Piece> pieces_;
    std::vector<float> pieceVertices_;
    std::vector<uint32_t> pieceIndices_;
};

} // namespace eng
