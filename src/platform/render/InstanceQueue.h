#pragma once
#include "platform/render/DrawList.h"
#include "platform/render/RenderMath.h"

#include "platform/render/Gl.h"
#include <cstdint>
#include <functional>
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
        IndexRange range;     // of the mesh's indices; none: all of them
        uint16_t variant = 0; // of the shader that draws it
        uint32_t lights = 0;  // the local lights that reach it, one bit each
        uint8_t tier = 0;     // lower tiers draw first: moving things, the still world, what it stands on
    };
    // Called before each run of a submit with the run's first draw; false skips the run.
    using RunStart = std::function<bool(const Draw&)>;

    InstanceQueue(StreamBuffers& streams, RenderCounters& counters) : streams_(streams), counters_(counters) {}

    static Instance instanceOf(const DrawList::MeshItem& m);

    // By tier, then runs of one mesh, texture, shader and set of lights, nearest run first and
    // nearest first within a run, so that the depth test rejects most hidden fragments before they are shaded.
    // Ties keep their order: the order of the draws decides, never where they are in memory.
    void sort();
    // Draws the queue in its order; startRun binds what a run's draws need.
    void submit(bool bindTextures, const RunStart& startRun = nullptr);

    std::vector<Draw> draws;

private:
    void bindInstances(GLuint buffer, size_t first);

    StreamBuffers& streams_;
    RenderCounters& counters_;
    std::vector<Instance> instances_;
    std::vector<size_t> runFirsts_;
    std::vector<std::pair<size_t, size_t>> order_; // run, draw
    std::vector<Draw> sorted_;
};

} // namespace eng
