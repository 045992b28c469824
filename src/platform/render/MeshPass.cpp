#include "platform/render/MeshPass.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCounters.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RigidGroups.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

bool MeshPass::init(std::string& error) {
    // Opaque surfaces never discard, so that the rasteriser can reject hidden fragments early.
    if (!lit_.build(shaders::litVertex, shaders::litFragment, error)) return false;
    if (!litTextured_.build(shaders::litVertex, shaders::litFragment, error, "#define TEXTURED\n")) return false;
    if (!litBlended_.build(shaders::litVertex, shaders::litFragment, error, "#define TEXTURED\n#define BLENDED\n"))
        return false;
    for (GlProgram* p : {&lit_, &litTextured_, &litBlended_}) {
        p->use();
        glUniform1i(p->uniform("uTexture"), 0);
        glUniform1i(p->uniform("uShadowMap"), 1);
    }
    return true;
}

void MeshPass::draw(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
                    const RigidGroups& groups, const ShadowPass& shadows) {
    auto t0 = RenderCounters::Clock::now();
    collect(cam, vp, list, batcher, groups);
    counters_.addOwn(t0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows.texture());
    glActiveTexture(GL_TEXTURE0);
    drawOpaque(vp, list, shadows);
    drawTransparent(vp, list, shadows);
}

// A perspective view that paints the sky fades into its colour with depth, from 70 % of the far
// clip to all of it at 95 %, so that nothing is seen cut off by the far plane; what lies wholly
// in the full fog is not drawn. Views drawn over another one keep their colours.
void MeshPass::setFog(const Camera& cam, Frustum& planes) {
    constexpr float kFogStart = 0.7f, kFogEnd = 0.95f;
    fogColor_ = glm::vec3(cam.backgroundColor);
    fogPlane_ = glm::vec4(0.f);
    if (cam.orthographic || cam.clearFlags != ClearFlags::Color || cam.farClip <= 0.f) return;
    const float start = cam.farClip * kFogStart, end = cam.farClip * kFogEnd;
    // The far plane gives a point's distance before it: the far clip less the point's depth.
    glm::vec4& far = planes[5];
    fogPlane_ = glm::vec4(-glm::vec3(far), cam.farClip - start - far.w) / (end - start);
    far.w -= cam.farClip - end;
}

void MeshPass::collect(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
                       const RigidGroups& groups) {
    Frustum planes = frustumPlanes(vp);
    setFog(cam, planes);
    glm::vec3 eye = cam.transform().position();
    lights_.choose(list.localLights, planes, eye);
    auto& draws = queue_.draws;
    draws.clear();
    transparent_.clear();
    for (const StaticBatcher::Batch* b : batcher.batches()) {
        if (!cam.seesLayer(b->layer)) continue;
        StaticBatcher::addVisible(*b, planes, eye, false, draws);
        counters_.stats.meshes += b->members;
    }
    for (const RigidGroups::Group* g : groups.groups()) {
        if (!cam.seesLayer(g->layer) || !sphereVisible(planes, g->center, g->radius)) continue;
        draws.push_back({g->gpu, g->texture, glm::length(g->center - eye), {g->model, glm::vec4(1.f), g->params}, {}});
    }
    for (const DrawList::MeshItem& m : list.meshes) {
        if (m.batched || !cam.seesLayer(m.layer) || !sphereVisible(planes, m.center, m.radius)) continue;
        const Material& mat = m.renderer->material;
        InstanceQueue::Draw d{
            m.gpu, textures_.get(mat.texture).id, glm::length(m.center - eye), InstanceQueue::instanceOf(m), {}};
        if (mat.transparent || mat.color.a < 1.f) transparent_.push_back({d, &m});
        else draws.push_back(d);
        ++counters_.stats.meshes;
    }
    queue_.sort();
    // Untextured surfaces (most of a low-poly world) skip the texture fetch.
    const GLuint white = textures_.white().id;
    textured_.clear();
    for (const auto& d : draws)
        if (d.texture != white) textured_.push_back(d);
    draws.erase(std::remove_if(draws.begin(), draws.end(), [&](const auto& d) { return d.texture != white; }),
                draws.end());
}

void MeshPass::setUniforms(const GlProgram& p, const glm::mat4& vp, const DrawList& list,
                           const ShadowPass& shadows) const {
    const Light* sun = list.sun;
    p.use();
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadows.lightViewProj()));
    glm::vec3 toSun = -list.sunDirection;
    glUniform3fv(p.uniform("uToSun"), 1, glm::value_ptr(toSun));
    glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(1.f, 0.96f, 0.9f);
    glm::vec3 ambient = sun ? sun->ambient : glm::vec3(0.38f, 0.40f, 0.45f);
    glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform3fv(p.uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1f(p.uniform("uShadowStrength"), sun ? glm::clamp(sun->shadowStrength, 0.f, 1.f) : 0.75f);
    glUniform1f(p.uniform("uShadows"), shadows.on() ? 1.f : 0.f);
    glUniform4fv(p.uniform("uFogPlane"), 1, glm::value_ptr(fogPlane_));
    glUniform3fv(p.uniform("uFogColor"), 1, glm::value_ptr(fogColor_));
    lights_.upload(p);
}

void MeshPass::drawOpaque(const glm::mat4& vp, const DrawList& list, const ShadowPass& shadows) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind so that (b - a) x (c - a) points outward; in this left-handed
    // view (x right, y up, z into the screen) such a face shows clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    setUniforms(lit_, vp, list, shadows);
    queue_.submit(false);
    queue_.draws.swap(textured_);
    setUniforms(litTextured_, vp, list, shadows);
    queue_.submit(true);
    glDisable(GL_CULL_FACE);
}

// Back to front, so that they blend in order. Neighbours in that order that share a look and
// are small (skid marks, decals) are merged into one streamed buffer and drawn at once.
void MeshPass::drawTransparent(const glm::mat4& vp, const DrawList& list, const ShadowPass& shadows) {
    if (transparent_.empty()) return;
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Blended& a, const Blended& b) { return a.draw.distance > b.draw.distance; });
    setUniforms(litBlended_, vp, list, shadows);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < transparent_.size();) {
        size_t j = i + 1;
        while (j < transparent_.size() && mergeable(transparent_[i], transparent_[j])) ++j;
        if (j - i > 1) queue_.draws.assign(1, merge(i, j));
        else queue_.draws.assign(1, transparent_[i].draw);
        queue_.submit(true);
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool MeshPass::mergeable(const Blended& a, const Blended& b) {
    constexpr size_t kSmall = 64; // vertices: beyond this an instance is cheaper than copying
    const auto small = [](const Blended& x) { return x.item->mesh->positions.size() <= kSmall; };
    const glm::vec4& pa = a.draw.instance.params;
    const glm::vec4& pb = b.draw.instance.params;
    return small(a) && small(b) && a.draw.texture == b.draw.texture && pa.x == pb.x && pa.y == pb.y;
}

InstanceQueue::Draw MeshPass::merge(size_t first, size_t end) {
    auto t0 = RenderCounters::Clock::now();
    vertices_.clear();
    indices_.clear();
    for (size_t k = first; k < end; ++k) {
        const DrawList::MeshItem& m = *transparent_[k].item;
        const Material& mat = m.renderer->material;
        appendVertices(*m.mesh, &m.model, mat.color, mat.tiling, vertices_, indices_);
    }
    counters_.addOwn(t0);
    // Filling it again orphans the storage that earlier draws of the frame still read.
    uploadBuffers(merged_, vertices_, indices_);
    InstanceQueue::Draw d = transparent_[first].draw;
    d.gpu = &merged_;
    d.instance = {glm::mat4(1.f), glm::vec4(1.f), glm::vec4(d.instance.params.x, d.instance.params.y, 1.f, 1.f)};
    return d;
}

MeshPass::~MeshPass() {
    freeGpuMesh(merged_);
}

} // namespace eng
