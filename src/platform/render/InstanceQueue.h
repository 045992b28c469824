#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/RenderMath.h"

#include "platform/render/Gl.h"
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

namespace eng {

struct GpuMesh;
struct RenderCounters;
class StreamBuffers;

// Mesh draws of one pass, submitted as instanced calls per run of one mesh, range and texture.
class InstanceQueue {
public:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 params; // receives shadows, unlit, tiling u, tiling v
    };
    struct Draw {
        const GpuMesh* gpu;
        GLuint texture;
        float distance;
        Instance instance;
        IndexRange range; // of the mesh's indices; none: all of them
    };

    InstanceQueue(StreamBuffers& streams, RenderCounters& counters) : streams_(streams), counters_(counters) {}

    static Instance instanceOf(const DrawList::MeshItem& m);

    // Runs of one mesh and texture, nearest run first and nearest first within a run, so that
    // the depth test rejects most hidden fragments before they are shaded.
    void sort();
    // Draws the queue in its order.
    void submit(bool bindTextures);

    std::vector<Draw> draws;

private:
    void bindInstances(GLuint buffer, size_t first);

    StreamBuffers& streams_;
    RenderCounters& counters_;
    std::vector<Instance> instances_;
    std::vector<std::pair<uint64_t, size_t>> groupOrder_;
};

} // namespace eng
