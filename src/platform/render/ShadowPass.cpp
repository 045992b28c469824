/*
 * Renders the sun's shadow map in two layers, so that still geometry is not redrawn each frame.
 * render fits a box around the near part of the camera's view, brings the still map up to date if
 * its key changed, then copies it to a second map and adds the moving casters there. sampled_
 * names the map that holds the finished result, and on_ tells whether this frame has one. Both
 * steps share the draw queue, the light matrix and the GL state set by beginDrawing.
 */
#include "platform/render/ShadowPass.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/InstanceQueue.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/RigidGroups.h"
#include "platform/render/Shaders.h"
#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

namespace {

constexpr float kShadowDistance = 50.f;
constexpr float kShadowStep = 6.f; // metres the shadow box moves at a time

} // namespace

bool makeShadowMap(GLuint& texture, GLuint& fbo, int size) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // 16 bits: a few millimetres of depth over the shadow box, far finer than the bias, at
    // half the memory and half the copying of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this map through a sampler2DShadow, which needs comparison mode: a lookup
    // returns how lit the point is, not the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour drawing and reading are turned off; some GL
    // versions call it incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

ShadowPass::~ShadowPass() {
    release();
}

void ShadowPass::release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
    glDeleteFramebuffers(1, &staticFbo_);
    glDeleteTextures(1, &staticTexture_);
    fbo_ = texture_ = staticFbo_ = staticTexture_ = sampled_ = 0;
}

bool ShadowPass::init(Log& log, std::string& error) {
    if (!program_.build(shaders::shadowVertex, shaders::shadowFragment, error)) return false;
    makeMaps(log);
    return true;
}

void ShadowPass::makeMaps(Log& log) {
    release();
    bool complete = makeShadowMap(texture_, fbo_, size_) && makeShadowMap(staticTexture_, staticFbo_, size_);
    if (!complete) log.warning("renderer: no shadow framebuffer; drawing without shadows");
    // A zero fbo_ is what render tests, so clearing it turns shadows off even if only the still
    // map failed. A later resize tries again.
    if (!complete) glDeleteFramebuffers(1, &fbo_), fbo_ = 0;
    sampled_ = texture_;
    // The new still map has no contents yet, so the old key must not match it.
    staticKey_ = 0;
}

void ShadowPass::resize(Log& log, int size) {
    if (size == size_) return;
    size_ = size;
    makeMaps(log);
}

void ShadowPass::render(const Camera* view, const DrawList& list, const StaticBatcher& batcher,
                        const RigidGroups& groups) {
    on_ = false;
    // A list without a sun light still gets shadows, cast along the list's sunDirection; only a
    // sun with shadows switched off prevents them.
    bool wanted = fbo_ && (!list.sun || list.sun->shadows) && view;
    if (!wanted) return;
    auto t0 = RenderCounters::Clock::now();
    lightViewProj_ = fitBox(*view, list.sunDirection);
    Frustum planes = frustumPlanes(lightViewProj_);
    counters_.addOwn(t0);
    drawStill(*view, batcher, planes);
    drawMoving(*view, list, groups, planes);
    // The offset would otherwise shift the depths of later filled polygons. The viewport stays at
    // the map's size, so the next pass must set its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    on_ = true;
}

glm::mat4 ShadowPass::fitBox(const Camera& view, glm::vec3 sunDirection) const {
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(glm::clamp(view.fieldOfView, 1.f, 179.f)), view.aspect(),
                                           std::max(view.nearClip, 0.01f), std::min(view.farClip, kShadowDistance));
    glm::mat4 inv = glm::inverse(proj * view.viewMatrix());
    glm::vec3 corners[8];
    glm::vec3 centre(0.f);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the low or high side of x, y and z in clip space, so 0 to 7
        // visit all eight corners of the view.
        glm::vec4 p = inv * glm::vec4(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1.f);
        corners[i] = glm::vec3(p) / p.w;
        centre += corners[i] / 8.f;
    }
    float radius = 0.f;
    for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
    // A sphere keeps its size as the camera turns, and rounding up hides small float differences
    // that would otherwise change the box and its key.
    radius = std::ceil(radius);
    // Looking almost straight up or down, the y axis would be nearly parallel to the view
    // direction and lookAt would break down.
    glm::vec3 up = std::abs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.f), sunDirection, up);
    // The box moves in steps of whole texels, a few metres at a time: shadows do not crawl
    // as the camera moves, and the still shadows stay valid between the steps.
    float step = kShadowStep;
    // Snapping down can pull the box back by about a step from the true centre, so the box is
    // widened to make room for it.
    radius += step;
    float texel = 2.f * radius / float(size_);
    // With radius 46 and a map of 1024, a texel is about 0.09 and the step becomes 67 texels,
    // about 6.02. The step is at least one texel.
    step = std::max(texel, std::round(step / texel) * texel);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1.f));
    lc.x = std::floor(lc.x / step) * step;
    lc.y = std::floor(lc.y / step) * step;
    // Depth is snapped as well, because any change in the matrix changes the still map's key.
    lc.z = std::floor(lc.z / step) * step;
    const float behind = 150.f; // casters up to this far towards the sun still cast
    glm::mat4 lightProj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          lc.z - radius - behind, lc.z + radius);
    return lightProj * lightView;
}

void ShadowPass::beginDrawing() {
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    program_.use();
    glUniformMatrix4fv(program_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glViewport(0, 0, size_, size_);
}

// Still geometry: redrawn only when the box or the batches changed.
void ShadowPass::drawStill(const Camera& view, const StaticBatcher& batcher, const Frustum& planes) {
    auto t0 = RenderCounters::Clock::now();
    uint64_t key = fnv(kHashSeed, &lightViewProj_, sizeof lightViewProj_);
    queue_.draws.clear();
    for (const StaticBatcher::Batch* b : batcher.batches()) {
        if (!view.seesLayer(b->layer)) continue;
        StaticBatcher::addVisible(*b, planes, glm::vec3(0.f), true, nullptr, nullptr, queue_.draws);
        // The key covers the matrix and the address and version of each batch on a layer the
        // camera sees, in order, so a batch added, removed or rebuilt causes a redraw.
        key = fnv(key, &b, sizeof b);
        key = fnv(key, &b->version, sizeof b->version);
    }
    counters_.addOwn(t0);
    // This comes before the early return because drawMoving relies on the program, matrix,
    // viewport and depth state even when the still map is kept.
    beginDrawing();
    if (key == staticKey_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    queue_.submit(false);
    // The key is stored only once the map has been drawn, so it describes what the map holds.
    staticKey_ = key;
}

// Moving geometry, on a copy of the still shadows.
void ShadowPass::drawMoving(const Camera& view, const DrawList& list, const RigidGroups& groups,
                            const Frustum& planes) {
    auto t0 = RenderCounters::Clock::now();
    queue_.draws.clear();
    for (const RigidGroups::Group* g : groups.groups())
        if (g->casters.count && view.seesLayer(g->layer) && sphereVisible(planes, g->center, g->radius))
            queue_.draws.push_back({g->gpu, 0, 0.f, {g->model, glm::vec4(1.f), g->params}, g->casters});
    for (const DrawList::MeshItem& m : list.meshes) {
        // Batched meshes are skipped because they are drawn through the still batches or the rigid
        // groups; drawing them here would repeat them.
        if (m.batched || !m.renderer->castShadows || m.renderer->material.transparent || !view.seesLayer(m.layer))
            continue;
        if (sphereVisible(planes, m.center, m.radius))
            queue_.draws.push_back({m.gpu, 0, 0.f, InstanceQueue::instanceOf(m), {}});
    }
    queue_.sort();
    counters_.addOwn(t0);
    // With nothing moving in the box, the still map already is the finished result, which saves
    // both the copy and the drawing.
    sampled_ = staticTexture_;
    if (queue_.draws.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A depth blit needs matching formats and nearest filtering; makeMaps gives both maps the same
    // size and format. The copy replaces the whole target, so no clear is needed.
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    queue_.submit(false);
    sampled_ = texture_;
}

} // namespace eng
