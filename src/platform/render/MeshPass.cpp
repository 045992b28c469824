#include "platform/render/MeshPass.h"

#include "platform/core/Log.h"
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
#include <bit>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

bool MeshPass::init(std::string& error) {
    // The variants most meshes need, so that a shader that does not build fails at once.
    using P = LitPrograms;
    for (P::Variant v : {P::variant(false, true, false, false, 0), P::variant(true, true, false, false, 0)})
        if (!programs_.get(v, error)) return false;
    return true;
}

void MeshPass::draw(const Camera& cam, const glm::mat4& vp, const DrawList& list, const StaticBatcher& batcher,
                    const RigidGroups& groups, const ShadowPass& shadows) {
    ++pass_;
    viewProj_ = vp;
    list_ = &list;
    shadows_ = &shadows;
    bound_ = nullptr;
    auto t0 = RenderCounters::Clock::now();
    collect(cam, vp, list, batcher, groups, shadows.on());
    counters_.addOwn(t0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows.texture());
    glActiveTexture(GL_TEXTURE0);
    drawOpaque();
    drawTransparent();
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
                       const RigidGroups& groups, bool shadowsOn) {
    Frustum planes = frustumPlanes(vp);
    setFog(cam, planes);
    glm::vec3 eye = cam.transform().position();
    lights_.choose(list.localLights, planes, eye);
    // Out of the shadow map's box nothing is in shadow: what lies wholly outside it skips the look-up.
    const Frustum shadowBox = frustumPlanes(shadows_->lightViewProj());
    const Frustum* box = shadowsOn ? &shadowBox : nullptr;
    const auto outOfBox = [&](glm::vec3 c, float r, InstanceQueue::Draw& d) {
        if (box && !sphereVisible(*box, c, r)) d.instance.params.x = 0.f;
    };
    auto& draws = queue_.draws;
    draws.clear();
    transparent_.clear();
    for (const StaticBatcher::Batch* b : batcher.batches()) {
        if (!cam.seesLayer(b->layer)) continue;
        StaticBatcher::addVisible(*b, planes, eye, false, &lights_, box, draws);
        counters_.stats.meshes += b->members;
    }
    for (const RigidGroups::Group* g : groups.groups()) {
        if (!cam.seesLayer(g->layer) || !sphereVisible(planes, g->center, g->radius)) continue;
        draws.push_back({g->gpu,
                         g->texture,
                         glm::length(g->center - eye),
                         {g->model, glm::vec4(1.f), g->params},
                         {},
                         0,
                         lights_.reaching(g->center, g->radius)});
        outOfBox(g->center, g->radius, draws.back());
    }
    for (const DrawList::MeshItem& m : list.meshes) {
        if (m.batched || !cam.seesLayer(m.layer) || !sphereVisible(planes, m.center, m.radius)) continue;
        const Material& mat = m.renderer->material;
        InstanceQueue::Draw d{
            m.gpu, textures_.get(mat.texture).id,       glm::length(m.center - eye), InstanceQueue::instanceOf(m), {},
            0,     lights_.reaching(m.center, m.radius)};
        outOfBox(m.center, m.radius, d);
        // One wider than a cell (the ground before it joins its batch) draws with what the
        // world stands on, after what stands on it.
        if (2.f * m.radius > StaticBatcher::kCellSize) d.tier = StaticBatcher::Wide + 1;
        const bool blended = mat.transparent || mat.color.a < 1.f;
        d.variant = variantOf(d, blended, shadowsOn);
        if (blended) transparent_.push_back({d, &m});
        else draws.push_back(d);
        ++counters_.stats.meshes;
    }
    for (auto& d : draws) d.variant = variantOf(d, false, shadowsOn);
    queue_.sort();
}

LitPrograms::Variant MeshPass::variantOf(const InstanceQueue::Draw& d, bool blended, bool shadowsOn) const {
    // Untextured surfaces (most of a low-poly world) skip the texture fetch.
    const bool textured = d.texture != textures_.white().id;
    const glm::vec4& params = d.instance.params;
    return LitPrograms::variant(textured, shadowsOn && params.x > 0.5f, params.y > 0.5f, blended,
                                std::popcount(d.lights));
}

bool MeshPass::bind(const InstanceQueue::Draw& d) {
    std::string error;
    LitPrograms::Program* p = programs_.get(d.variant, error);
    if (!p) {
        if (!error.empty()) log_.error("renderer: " + error);
        return false;
    }
    if (p != bound_) p->gl.use(), bound_ = p;
    if (p->pass != pass_) {
        setUniforms(p->gl);
        p->pass = pass_;
        p->lightSet = ~0u;
    }
    if (d.lights != p->lightSet) {
        lights_.upload(p->gl, d.lights);
        p->lightSet = d.lights;
    }
    return true;
}

void MeshPass::setUniforms(const GlProgram& p) const {
    const Light* sun = list_->sun;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(shadows_->lightViewProj()));
    glm::vec3 toSun = -list_->sunDirection;
    glUniform3fv(p.uniform("uToSun"), 1, glm::value_ptr(toSun));
    glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(1.f, 0.96f, 0.9f);
    glm::vec3 ambient = sun ? sun->ambient : glm::vec3(0.38f, 0.40f, 0.45f);
    glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform3fv(p.uniform("uAmbient"), 1, glm::value_ptr(ambient));
    glUniform1f(p.uniform("uShadowStrength"), sun ? glm::clamp(sun->shadowStrength, 0.f, 1.f) : 0.75f);
    glUniform4fv(p.uniform("uFogPlane"), 1, glm::value_ptr(fogPlane_));
    glUniform3fv(p.uniform("uFogColor"), 1, glm::value_ptr(fogColor_));
}

void MeshPass::drawOpaque() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind so that (b - a) x (c - a) points outward; in this left-handed
    // view (x right, y up, z into the screen) such a face shows clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    queue_.submit(true, bindRun_);
    glDisable(GL_CULL_FACE);
}

// Back to front, so that they blend in order. Neighbours in that order that share a look and
// are small (skid marks, decals) are merged into one streamed buffer and drawn at once.
void MeshPass::drawTransparent() {
    if (transparent_.empty()) return;
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Blended& a, const Blended& b) { return a.draw.distance > b.draw.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < transparent_.size();) {
        size_t j = i + 1;
        while (j < transparent_.size() && mergeable(transparent_[i], transparent_[j])) ++j;
        if (j - i > 1) queue_.draws.assign(1, merge(i, j));
        else queue_.draws.assign(1, transparent_[i].draw);
        queue_.submit(true, bindRun_);
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool MeshPass::mergeable(const Blended& a, const Blended& b) {
    constexpr size_t kSmall = 64; // vertices: beyond this an instance is cheaper than copying
    const auto small = [](const Blended& x) { return x.item->mesh->positions.size() <= kSmall; };
    return small(a) && small(b) && a.draw.texture == b.draw.texture && a.draw.variant == b.draw.variant &&
           a.draw.lights == b.draw.lights;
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
