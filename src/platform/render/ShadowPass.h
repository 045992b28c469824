#pragma once
#include "platform/render/GlProgram.h"
#include "platform/render/RenderMath.h"

#include "platform/render/Gl.h"
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <string>

namespace eng {

class Camera;
class DrawList;
class InstanceQueue;
class Log;
class RigidGroups;
class StaticBatcher;
struct RenderCounters;

// The sun's shadow map. The shadows of still geometry are drawn into their own map and
// kept while neither they nor the light's box change; moving casters are added on a
// copy each frame.
// A square depth texture of size texels a side, compared on sampling, and the framebuffer
// that renders into it; false when the driver cannot render to it.
bool makeShadowMap(GLuint& texture, GLuint& fbo, int size);

class ShadowPass {
public:
    ShadowPass(InstanceQueue& queue, RenderCounters& counters) : queue_(queue), counters_(counters) {}
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;
    ~ShadowPass();

    // False when the shader does not build; without framebuffers it only warns and draws no shadows.
    bool init(Log& log, std::string& error);
    // Fits the sun's shadow box around the near part of the view's frustum and draws the casters.
    void render(const Camera* view, const DrawList& list, const StaticBatcher& batcher, const RigidGroups& groups);
    // Texels along a side of the maps; the maps are made again at a new size.
    void resize(Log& log, int size);
    int size() const { return size_; }
    // The still shadows are redrawn next frame.
    void invalidate() { staticKey_ = 0; }

    bool on() const { return on_; }
    const glm::mat4& lightViewProj() const { return lightViewProj_; }
    GLuint texture() const { return sampled_; }

private:
    void makeMaps(Log& log);
    void release();
    glm::mat4 fitBox(const Camera& view, glm::vec3 sunDirection) const;
    void beginDrawing();
    void drawStill(const Camera& view, const StaticBatcher& batcher, const Frustum& planes);
    void drawMoving(const Camera& view, const DrawList& list, const RigidGroups& groups, const Frustum& planes);

    InstanceQueue& queue_;
    RenderCounters& counters_;
    GlProgram program_;
    GLuint fbo_ = 0, texture_ = 0, staticFbo_ = 0, staticTexture_ = 0;
    GLuint sampled_ = 0;
    uint64_t staticKey_ = 0;
    int size_ = 1024;
    glm::mat4 lightViewProj_{1.f};
    bool on_ = false;
};

} // namespace eng
