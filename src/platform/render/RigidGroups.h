#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderMath.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class TextureCache;
class Transform;
struct RenderCounters;

// Parts that keep still relative to the top of their hierarchy (a vehicle's panels and lamps)
// are merged per hierarchy and look into one buffer in the top's space and drawn with its
// matrix: a moving object costs a draw per look, not one per part. Hierarchies whose merged
// parts are alike (cars of one model) share the buffer, so that they draw as instances.
// Parts that keep changing (turning wheels, blinking lamps) stay on their own.
class RigidGroups {
public:
    struct Group {
        const GpuMesh* gpu = nullptr;
        GLuint texture = 0;
        glm::vec4 params{1.f};
        int layer = 0;
        IndexRange casters; // the front of the buffer
        glm::mat4 model{1.f};
        glm::vec3 center{0.f}; // bounding sphere in the world
        float radius = 0.f;
    };

    RigidGroups(TextureCache& textures, RenderCounters& counters) : textures_(textures), counters_(counters) {}
    RigidGroups(const RigidGroups&) = delete;
    RigidGroups& operator=(const RigidGroups&) = delete;
    ~RigidGroups() { clear(); }

    // After the still batches: marks the grouped meshes of the list as batched.
    void update(DrawList& list, uint64_t frame);
    void clear();

    // This frame's groups.
    const std::vector<const Group*>& groups() const { return live_; }

private:
    struct Track {
        uint64_t signature = 0;
        glm::mat4 relative{1.f}; // to the top of its hierarchy, as when it last changed
        int still = 0;
        int changes = 0;
        uint64_t lastSeen = 0;
    };
    struct Built {
        uint64_t members = 0;
        uint64_t content = 0;
        uint64_t lastUsed = 0;
        Group group;
    };
    struct Shared {
        GpuMesh gpu;
        int users = 0;
    };
    struct Candidate {
        size_t item;
        const Track* track;
    };
    const glm::mat4& rootInverse(const DrawList& list, const Transform& root);
    void track(DrawList& list, size_t index, uint64_t frame);
    void refresh(DrawList& list, uint64_t key, const std::vector<Candidate>& members, uint64_t frame);
    void rebuild(DrawList& list, Built& b, const std::vector<Candidate>& members);
    void release(uint64_t content);
    void sweep(uint64_t frame);

    TextureCache& textures_;
    RenderCounters& counters_;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::unordered_map<uint64_t, Built> built_;                                   // by top of hierarchy and look
    std::unordered_map<uint64_t, Shared> shared_;                                 // by content
    std::unordered_map<const Transform*, std::pair<glm::mat4, glm::mat4>> roots_; // this frame: model, inverse
    std::unordered_map<uint64_t, std::vector<Candidate>> candidates_;
    std::vector<uint64_t> candidateOrder_;
    std::vector<const Group*> live_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace eng
