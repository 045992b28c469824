#pragma once
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/LitPrograms.h"
#include "platform/render/LocalLights.h"
#include "platform/render/RenderMath.h"

#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace eng {

class Camera;
class DrawList;
class Log;
class ShadowPass;
class RigidGroups;
class StaticBatcher;
class TextureCache;
struct RenderCounters;

// A camera's meshes: still batches and opaque meshes nearest first, then transparent ones back
// to front, each drawn by the shader variant that its look and the lights reaching it need.
class MeshPass {
public:
    MeshPass(InstanceQueue& queue, TextureCache& textures, RenderCounters& counters, Log& log)
        : queue_(queue), textures_(textures), counters_(counters), log_(log) {}
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;
    ~MeshPass();

    bool init(std::string& error);
    void draw(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
              const RigidGroups& groups, const ShadowPass& shadows);

private:
    void setFog(const Camera& cam, Frustum& planes);
    void collect(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
                 const RigidGroups& groups, bool shadowsOn);
    LitPrograms::Variant variantOf(const InstanceQueue::Draw& d, bool blended, bool shadowsOn) const;
    // Puts in use the program of a run's variant with this pass's values and the run's lights;
    // false when that variant does not build.
    bool bind(const InstanceQueue::Draw& d);
    void setUniforms(const GlProgram& p) const;
    void drawOpaque();
    void drawTransparent();
    struct Blended {
        InstanceQueue::Draw draw;
        const DrawList::MeshItem* item;
    };
    static bool mergeable(const Blended& a, const Blended& b);
    InstanceQueue::Draw merge(size_t first, size_t end);

    InstanceQueue& queue_;
    TextureCache& textures_;
    RenderCounters& counters_;
    Log& log_;
    LitPrograms programs_;
    InstanceQueue::RunStart bindRun_ = [this](const InstanceQueue::Draw& d) { return bind(d); };
    // This pass's camera and frame, which the programs' uniforms are set from.
    uint64_t pass_ = 0;
    glm::mat4 viewProj_{1.f};
    const DrawList* list_ = nullptr;
    const ShadowPass* shadows_ = nullptr;
    LitPrograms::Program* bound_ = nullptr;
    std::vector<Blended> transparent_;
    GpuMesh merged_;
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    LocalLights lights_;
    glm::vec4 fogPlane_{0.f};
    glm::vec3 fogColor_{0.f};
};

} // namespace eng
