/*
 * Draws the lit meshes one camera sees. After init has built the programs, draw culls and sorts
 * the scene into the shared queue and the lists kept here, then submits untextured, textured and
 * blended surfaces in that order.
 */
#pragma once
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/LocalLights.h"
#include "platform/render/RenderMath.h"

#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace eng {

class Camera;
class DrawList;
class ShadowPass;
class RigidGroups;
class StaticBatcher;
class TextureCache;
struct RenderCounters;

// A camera's lit meshes: still batches and opaque meshes nearest first, untextured
// ones apart from textured ones, then transparent ones back to front.
class MeshPass {
public:
    MeshPass(InstanceQueue& queue, TextureCache& textures, RenderCounters& counters)
        : queue_(queue), textures_(textures), counters_(counters) {}
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
    ~MeshPass();

    bool init(std::string& error);
    void draw(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
              const RigidGroups& groups, const ShadowPass& shadows);

private:
    // Also moves the far plane in planes nearer, so it must run before anything is culled: with a
    // far clip of 100, fog runs from 70 to 95 and the plane comes in by 5.
    void setFog(const Camera& cam, Frustum& planes);
    void collect(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
                 const RigidGroups& groups);
    void setUniforms(const GlProgram& p, const glm::mat4& vp, const DrawList& list, const ShadowPass& shadows) const;
    void drawOpaque(const glm::mat4& vp, const DrawList& list, const ShadowPass& shadows);
    void drawTransparent(const glm::mat4& vp, const DrawList& list, const ShadowPass& shadows);
    struct Blended {
        InstanceQueue::Draw draw;
        // Points into the DrawList passed to draw, so it holds only while that list is unchanged.
        const DrawList::MeshItem* item;
    };
    // Colour and tiling may differ, since merge writes them into the vertices.
    static bool mergeable(const Blended& a, const Blended& b);
    InstanceQueue::Draw merge(size_t first, size_t end);

    InstanceQueue& queue_;
    TextureCache& textures_;
    RenderCounters& counters_;
    GlProgram lit_, litTextured_, litBlended_;
    std::vector<InstanceQueue::Draw> textured_;
    std::vector<Blended> transparent_;
    GpuMesh merged_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    LocalLights lights_;
    // Its dot product with a point is 0 where fog starts and 1 where it is full; all zeros give no
    // fog.
    glm::vec4 fogPlane_{0.f};
    glm::vec3 fogColor_{0.f};
};

} // namespace eng
