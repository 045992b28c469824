#include "platform/render/Renderer.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenDraw.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/Shaders.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiButton.h"
#include "platform/render/UiText.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>
#include <unordered_map>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kShadowSize = 1024;
constexpr float kShadowDistance = 50.f;
constexpr float kShadowStep = 6.f;        // metres the shadow box moves at a time
constexpr uint64_t kMeshKeepFrames = 120; // unused GPU meshes are freed after this many frames

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params; // receives shadows, unlit, tiling u, tiling v
};

struct QuadVertex {
    glm::vec3 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    glm::vec3 center{0.f};
    float radius = 0.f;
    int users = 0;
    uint64_t hash = 0;
};

struct MeshEntry {
    std::weak_ptr<Mesh> mesh;
    uint64_t version = 0;
    GpuMesh* gpu = nullptr;
    bool own = false; // a mesh that changes at run time keeps buffers of its own
    uint64_t lastUsed = 0;
};

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class V> uint64_t hashVector(uint64_t h, const std::vector<V>& v) {
    size_t n = v.size();
    h = fnv(h, &n, sizeof n);
    return v.empty() ? h : fnv(h, v.data(), v.size() * sizeof(V));
}

uint64_t hashMesh(const Mesh& m) {
    uint64_t h = 14695981039346656037ull;
    h = hashVector(h, m.positions);
    h = hashVector(h, m.normals);
    h = hashVector(h, m.uvs);
    h = hashVector(h, m.colors);
    return hashVector(h, m.indices);
}

// Frustum planes (ax + by + cz + d >= 0 inside) of a view-projection matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& vp) {
    glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool sphereVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 c, float r) {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

float maxScale(const glm::mat4& m) {
    return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                               glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Offset of a text block's top-left corner from its anchor point (layout space, y up).
glm::vec2 anchorOffset(TextAnchor a, glm::vec2 size) {
    int col = int(a) % 3, row = int(a) / 3;
    return {-size.x * 0.5f * float(col), size.y * 0.5f * float(row)};
}

TextAlignment alignmentOf(TextAnchor a) {
    return TextAlignment(int(a) % 3);
}

} // namespace

struct Renderer::Impl {
    Runtime& rt;
    GlProgram lit, litTextured, litBlended, shadow, quad;
    TextureCache textures;
    FontAtlas font;
    GLuint fontTexture = 0;
    uint32_t fontGeneration = ~0u;
    GLuint quadVao = 0, quadIbo = 0;
    // Streamed data goes into a fresh buffer for every upload of a frame: refilling a
    // buffer that queued draws still use would make the driver wait for them.
    std::vector<GLuint> streamBuffers;
    size_t streamUsed = 0;
    size_t quadCapacity = 0;
    // The shadows of still geometry are drawn into their own map and kept while neither
    // they nor the light's box change; moving casters are added on a copy each frame.
    GLuint shadowFbo = 0, shadowTexture = 0, staticFbo = 0, staticTexture = 0;
    GLuint sampledShadow = 0;
    uint64_t staticShadowKey = 0;
    GLsync fence = nullptr;
    uint64_t frame = 0;

    std::unordered_map<const Mesh*, MeshEntry> entries;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> shared;
    std::vector<std::unique_ptr<GpuMesh>> owned;

    // Gathered once a frame.
    struct MeshItem {
        GpuMesh* gpu;
        const MeshRenderer* renderer;
        const Mesh* mesh;
        glm::mat4 model;
        glm::vec3 center;
        float radius;
        int layer;
        bool batched = false;
    };

    // Geometry that has kept still for a while is merged into world-space batches per
    // grid cell and look: the software rasteriser pays for every draw and every instance.
    static constexpr int kStillFrames = 60;
    static constexpr float kCellSize = 48.f;
    struct Track {
        uint64_t signature = 0;
        int still = 0;
        uint64_t lastSeen = 0;
    };
    struct Batch {
        GpuMesh gpu;
        uint64_t members = 0; // hash of what it was built from
        int count = 0;
        int layer = 0;
        bool castShadows = true;
        GLuint texture = 0;
        glm::vec4 params{1.f};
        uint64_t lastUsed = 0;
    };
    std::unordered_map<const MeshRenderer*, Track> tracks;
    std::unordered_map<uint64_t, Batch> batches;
    struct Pending {
        uint64_t members = 14695981039346656037ull;
        std::vector<size_t> items;
    };
    std::unordered_map<uint64_t, Pending> pending;
    std::vector<uint64_t> pendingOrder;
    struct SpriteItem {
        const Component* c;
        glm::mat4 model;
        int layer;
        int order;
    };
    struct ScreenItem {
        const Component* c;
        int depth;
        size_t sequence;
    };
    std::vector<Camera*> cameras;
    std::vector<MeshItem> meshes;
    std::vector<SpriteItem> sprites;
    std::vector<ScreenItem> screen;
    const Light* sun = nullptr;
    glm::vec3 sunDirection{0.f};

    // Per pass.
    struct Draw {
        GpuMesh* gpu;
        GLuint texture;
        float distance;
        Instance instance;
    };
    std::vector<Draw> draws;
    std::vector<Instance> instances;
    std::vector<QuadVertex> quadVerts;
    struct QuadRun {
        GLuint texture;
        size_t first, count;
    };
    std::vector<QuadRun> quadRuns;

    glm::mat4 lightViewProj{1.f};
    bool shadowsOn = false;
    double ownNs = 0;
    RendererStats stats;

    explicit Impl(Runtime& r) : rt(r), textures(r) {}

    ~Impl() {
        clearBatches();
        for (auto& [h, g] : shared) freeMesh(*g);
        for (auto& g : owned) freeMesh(*g);
        glDeleteBuffers(GLsizei(streamBuffers.size()), streamBuffers.data());
        glDeleteVertexArrays(1, &quadVao);
        glDeleteBuffers(1, &quadIbo);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTexture);
        glDeleteFramebuffers(1, &staticFbo);
        glDeleteTextures(1, &staticTexture);
        glDeleteTextures(1, &fontTexture);
        if (fence) glDeleteSync(fence);
    }

    bool init(std::string& error) {
        // Opaque surfaces never discard, so that the rasteriser can reject hidden fragments early.
        if (!lit.build(shaders::litVertex, shaders::litFragment, error)) return false;
        if (!litTextured.build(shaders::litVertex, shaders::litFragment, error, "#define TEXTURED\n")) return false;
        if (!litBlended.build(shaders::litVertex, shaders::litFragment, error, "#define TEXTURED\n#define BLENDED\n"))
            return false;
        if (!shadow.build(shaders::shadowVertex, shaders::shadowFragment, error)) return false;
        if (!quad.build(shaders::quadVertex, shaders::quadFragment, error)) return false;
        for (GlProgram* p : {&lit, &litTextured, &litBlended}) {
            p->use();
            glUniform1i(p->uniform("uTexture"), 0);
            glUniform1i(p->uniform("uShadowMap"), 1);
        }
        quad.use();
        glUniform1i(quad.uniform("uTexture"), 0);
        glGenVertexArrays(1, &quadVao);
        glBindVertexArray(quadVao);
        glGenBuffers(1, &quadIbo);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBindVertexArray(0);

        bool complete = makeShadowMap(shadowTexture, shadowFbo) && makeShadowMap(staticTexture, staticFbo);
        if (!complete) rt.log().warning("renderer: no shadow framebuffer; drawing without shadows");
        if (!complete) glDeleteFramebuffers(1, &shadowFbo), shadowFbo = 0;
        sampledShadow = shadowTexture;

        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!font.ready()) rt.log().warning("renderer: no font found; text is not drawn");
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        rt.log().info(std::string("renderer: ") + (name ? name : "unknown") + ", " + std::to_string(samples) +
                      " samples");
        return true;
    }

    static bool makeShadowMap(GLuint& texture, GLuint& fbo) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    }

    // A buffer for this frame's next upload, filled with the data and bound to GL_ARRAY_BUFFER.
    GLuint stream(const void* data, size_t bytes) {
        if (streamUsed == streamBuffers.size()) {
            GLuint b = 0;
            glGenBuffers(1, &b);
            streamBuffers.push_back(b);
        }
        GLuint b = streamBuffers[streamUsed++];
        glBindBuffer(GL_ARRAY_BUFFER, b);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
        return b;
    }

    // ------------------------------------------------------------ meshes

    static void freeMesh(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }

    // Interleaved position, normal, uv, colour of a mesh, optionally moved into the world and
    // tinted; flat normals by unsharing vertices when the mesh has none.
    static void appendVertices(const Mesh& m, const glm::mat4* world, glm::vec4 tint, glm::vec2 tiling,
                               std::vector<float>& v, std::vector<uint32_t>& idx) {
        const bool flat = m.normals.size() != m.positions.size();
        const glm::mat3 normalMatrix = world ? glm::transpose(glm::inverse(glm::mat3(*world))) : glm::mat3(1.f);
        const uint32_t base = uint32_t(v.size() / 12);
        const size_t count = m.positions.size();
        auto put = [&](uint32_t i, glm::vec3 n) {
            glm::vec3 p = m.positions[i];
            if (world) {
                p = glm::vec3(*world * glm::vec4(p, 1.f));
                n = glm::normalize(normalMatrix * n);
            }
            glm::vec2 uv = (i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.f)) * tiling;
            glm::vec4 c = (i < m.colors.size() ? m.colors[i] : glm::vec4(1.f)) * tint;
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        };
        const size_t tris = m.indices.size() / 3;
        if (!flat)
            for (uint32_t i = 0; i < count; ++i) put(i, m.normals[i]);
        for (size_t t = 0; t < tris; ++t) {
            uint32_t a = m.indices[3 * t], b = m.indices[3 * t + 1], c = m.indices[3 * t + 2];
            if (a >= count || b >= count || c >= count) continue;
            if (!flat) {
                idx.insert(idx.end(), {base + a, base + b, base + c});
                continue;
            }
            glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            float len = glm::length(n);
            n = len > 0.f ? n / len : glm::vec3(0, 1, 0);
            for (uint32_t k : {a, b, c}) {
                idx.push_back(uint32_t(v.size() / 12));
                put(k, n);
            }
        }
    }

    static void uploadBuffers(GpuMesh& g, const std::vector<float>& v, const std::vector<uint32_t>& idx) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < v.size(); i += 12)
            lo = glm::min(lo, glm::vec3(v[i], v[i + 1], v[i + 2])),
            hi = glm::max(hi, glm::vec3(v[i], v[i + 1], v[i + 2]));
        g.center = v.empty() ? glm::vec3(0.f) : (lo + hi) * 0.5f;
        g.radius = v.empty() ? 0.f : glm::length(hi - lo) * 0.5f;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
            for (GLuint a = 4; a <= 9; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.count = GLsizei(idx.size());
    }

    void upload(GpuMesh& g, const Mesh& m) {
        std::vector<float> v;
        std::vector<uint32_t> idx;
        appendVertices(m, nullptr, glm::vec4(1.f), glm::vec2(1.f), v, idx);
        uploadBuffers(g, v, idx);
    }

    void release(MeshEntry& e) {
        if (!e.gpu) return;
        if (e.own) {
            freeMesh(*e.gpu);
            owned.erase(std::remove_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == e.gpu; }),
                        owned.end());
        } else if (--e.gpu->users == 0) {
            freeMesh(*e.gpu);
            shared.erase(e.gpu->hash);
        }
        e.gpu = nullptr;
    }

    GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->empty()) return nullptr;
        MeshEntry& e = entries[mesh.get()];
        if (e.gpu && e.mesh.lock() != mesh) release(e), e = MeshEntry{}; // a new mesh at a freed one's address
        e.lastUsed = frame;
        if (e.gpu && e.version == mesh->version) return e.gpu;
        if (e.gpu && !e.own) {
            // It changed at run time: from now on it has buffers of its own.
            release(e);
            owned.push_back(std::make_unique<GpuMesh>());
            e.gpu = owned.back().get();
            e.own = true;
        }
        e.mesh = mesh;
        e.version = mesh->version;
        if (e.own) {
            upload(*e.gpu, *mesh);
            return e.gpu;
        }
        // Meshes with the same content (the same recipe) share one set of buffers.
        uint64_t h = hashMesh(*mesh);
        auto it = shared.find(h);
        if (it == shared.end()) {
            auto g = std::make_unique<GpuMesh>();
            g->hash = h;
            upload(*g, *mesh);
            it = shared.emplace(h, std::move(g)).first;
        }
        e.gpu = it->second.get();
        ++e.gpu->users;
        return e.gpu;
    }

    void sweepMeshes() {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.mesh.expired() || frame - it->second.lastUsed > kMeshKeepFrames) {
                release(it->second);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clearMeshes() {
        for (auto& [m, e] : entries) release(e);
        entries.clear();
    }

    // ------------------------------------------------------------ gathering

    void gather() {
        cameras.clear();
        meshes.clear();
        sprites.clear();
        screen.clear();
        sun = nullptr;
        size_t seq = 0;
        for (const auto& o : rt.objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            bool haveModel = false;
            glm::mat4 model;
            auto modelOf = [&]() -> const glm::mat4& {
                if (!haveModel) model = o->transform().localToWorld(), haveModel = true;
                return model;
            };
            for (const auto& c : o->components()) {
                const Component& component = *c; // typeid of a plain reference: no call inside it
                const std::type_info& t = typeid(component);
                if (t == typeid(MeshRenderer)) {
                    auto* r = static_cast<MeshRenderer*>(c.get());
                    if (!r->enabled) continue;
                    auto* holder = o->getComponent<MeshHolder>();
                    GpuMesh* g = holder ? gpuMesh(holder->mesh()) : nullptr;
                    if (!g) continue;
                    const glm::mat4& m = modelOf();
                    meshes.push_back({g, r, holder->mesh().get(), m, glm::vec3(m * glm::vec4(g->center, 1.f)),
                                      g->radius * maxScale(m), o->layer()});
                } else if (t == typeid(SpriteRenderer)) {
                    auto* s = static_cast<SpriteRenderer*>(c.get());
                    if (s->enabled && !s->sprite.empty() && s->color.a > 0.f)
                        sprites.push_back({s, modelOf(), o->layer(), s->sortingOrder});
                } else if (t == typeid(TextMesh)) {
                    auto* s = static_cast<TextMesh*>(c.get());
                    if (s->enabled && !s->text.empty()) sprites.push_back({s, modelOf(), o->layer(), s->sortingOrder});
                } else if (t == typeid(ScreenTexture)) {
                    auto* s = static_cast<ScreenTexture*>(c.get());
                    if (s->enabled) screen.push_back({s, s->depth, seq++});
                } else if (t == typeid(UiText)) {
                    auto* s = static_cast<UiText*>(c.get());
                    if (s->enabled) screen.push_back({s, s->depth, seq++});
                } else if (t == typeid(UiButton)) {
                    auto* s = static_cast<UiButton*>(c.get());
                    if (s->enabled) screen.push_back({s, s->depth, seq++});
                } else if (t == typeid(Light)) {
                    auto* l = static_cast<Light*>(c.get());
                    if (l->enabled && !sun) sun = l;
                } else if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                    if (cam->enabled) cameras.push_back(cam);
                }
            }
        }
        std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        std::stable_sort(screen.begin(), screen.end(), [](const ScreenItem& a, const ScreenItem& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
        });
        sunDirection = sun ? sun->transform().forward() : glm::normalize(glm::vec3(-0.35f, -0.8f, 0.5f));
    }

    // ------------------------------------------------------------ static batches

    void batchStillMeshes() {
        auto started = Clock::now();
        for (auto& key : pendingOrder) pending[key].items.clear();
        pendingOrder.clear();
        for (size_t i = 0; i < meshes.size(); ++i) {
            MeshItem& m = meshes[i];
            const Material& mat = m.renderer->material;
            if (mat.transparent || mat.color.a < 1.f) continue;
            GLuint texture = textures.get(mat.texture).id;
            uint64_t look = fnv(14695981039346656037ull, &texture, sizeof texture);
            const uint32_t flags =
                (m.renderer->castShadows ? 1u : 0u) | (m.renderer->receiveShadows ? 2u : 0u) | (mat.unlit ? 4u : 0u);
            look = fnv(look, &flags, sizeof flags);
            look = fnv(look, &m.layer, sizeof m.layer);
            uint64_t sig = fnv(look, &m.model, sizeof m.model);
            sig = fnv(sig, &m.mesh, sizeof m.mesh);
            sig = fnv(sig, &m.mesh->version, sizeof m.mesh->version);
            sig = fnv(sig, &mat.color, sizeof mat.color);
            sig = fnv(sig, &mat.tiling, sizeof mat.tiling);
            Track& t = tracks[m.renderer];
            t.still = t.signature == sig && t.lastSeen + 1 == frame ? t.still + 1 : 0;
            t.signature = sig;
            t.lastSeen = frame;
            if (t.still < kStillFrames) continue;
            int cell[2] = {int(std::floor(m.center.x / kCellSize)), int(std::floor(m.center.z / kCellSize))};
            uint64_t key = fnv(look, cell, sizeof cell);
            Pending& p = pending[key];
            if (p.items.empty()) {
                pendingOrder.push_back(key);
                p.members = 14695981039346656037ull;
            }
            p.items.push_back(i);
            p.members = fnv(p.members, &sig, sizeof sig);
            m.batched = true;
        }
        ownNs += double((Clock::now() - started).count());
        std::vector<float> v;
        std::vector<uint32_t> idx;
        for (uint64_t key : pendingOrder) {
            Pending& p = pending[key];
            Batch& b = batches[key];
            b.lastUsed = frame;
            if (b.members == p.members) continue;
            auto t0 = Clock::now();
            v.clear();
            idx.clear();
            for (size_t i : p.items) {
                const MeshItem& m = meshes[i];
                appendVertices(*m.mesh, &m.model, m.renderer->material.color, m.renderer->material.tiling, v, idx);
            }
            ownNs += double((Clock::now() - t0).count());
            uploadBuffers(b.gpu, v, idx);
            const MeshItem& first = meshes[p.items.front()];
            b.members = p.members;
            b.count = int(p.items.size());
            b.layer = first.layer;
            b.castShadows = first.renderer->castShadows;
            b.texture = textures.get(first.renderer->material.texture).id;
            b.params = {first.renderer->receiveShadows ? 1.f : 0.f, first.renderer->material.unlit ? 1.f : 0.f, 1.f,
                        1.f};
        }
        for (auto it = batches.begin(); it != batches.end();) {
            if (it->second.lastUsed != frame) {
                freeMesh(it->second.gpu);
                it = batches.erase(it);
            } else {
                ++it;
            }
        }
        if (frame % 60 == 0)
            for (auto it = tracks.begin(); it != tracks.end();)
                it = it->second.lastSeen + 1 < frame ? tracks.erase(it) : std::next(it);
    }

    void clearBatches() {
        staticShadowKey = 0;
        for (auto& [key, b] : batches) freeMesh(b.gpu);
        batches.clear();
        tracks.clear();
        pending.clear();
        pendingOrder.clear();
    }

    // Batches are already in the world: an identity instance draws them.
    static Draw batchDraw(Batch& b, float distance) {
        return {&b.gpu, b.texture, distance, {glm::mat4(1.f), glm::vec4(1.f), b.params}};
    }

    // ------------------------------------------------------------ meshes and shadows

    Instance instanceOf(const MeshItem& m) const {
        const Material& mat = m.renderer->material;
        return {m.model, mat.color,
                glm::vec4(m.renderer->receiveShadows ? 1.f : 0.f, mat.unlit ? 1.f : 0.f, mat.tiling.x, mat.tiling.y)};
    }

    // Draws runs of equal mesh and texture as instanced calls; draws are sorted by the caller.
    void submit(bool bindTextures) {
        if (draws.empty()) return;
        auto t0 = Clock::now();
        instances.clear();
        for (const Draw& d : draws) instances.push_back(d.instance);
        ownNs += double((Clock::now() - t0).count());
        GLuint buffer = stream(instances.data(), instances.size() * sizeof(Instance));
        for (size_t i = 0; i < draws.size();) {
            size_t j = i + 1;
            while (j < draws.size() && draws[j].gpu == draws[i].gpu && draws[j].texture == draws[i].texture) ++j;
            GpuMesh& g = *draws[i].gpu;
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            size_t base = i * sizeof(Instance);
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      (void*)(base + offsetof(Instance, model) + k * sizeof(glm::vec4)));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  (void*)(base + offsetof(Instance, color)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  (void*)(base + offsetof(Instance, params)));
            if (bindTextures) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, draws[i].texture);
            }
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
            ++stats.drawCalls;
            i = j;
        }
        glBindVertexArray(0);
    }

    // Runs of one mesh and texture, nearest run first and nearest first within a run, so that
    // the depth test rejects most hidden fragments before they are shaded.
    std::vector<std::pair<uint64_t, size_t>> groupOrder;
    void sortDraws() {
        std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
        groupOrder.clear();
        std::vector<size_t> group(draws.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            uint64_t key = reinterpret_cast<uintptr_t>(draws[i].gpu) * 31u + draws[i].texture;
            auto it = std::find_if(groupOrder.begin(), groupOrder.end(), [&](auto& g) { return g.first == key; });
            if (it == groupOrder.end()) it = groupOrder.insert(groupOrder.end(), {key, groupOrder.size()});
            group[i] = it->second;
            draws[i].distance = float(group[i]);
        }
        std::stable_sort(draws.begin(), draws.end(),
                         [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
    }

    // Fits the sun's shadow box around the near part of the first perspective camera's view.
    void shadowPass(const Camera* view) {
        shadowsOn = false;
        bool wanted = shadowFbo && (!sun || sun->shadows) && view;
        if (!wanted) return;
        auto t0 = Clock::now();
        glm::mat4 proj =
            glm::perspectiveLH_NO(glm::radians(glm::clamp(view->fieldOfView, 1.f, 179.f)), view->aspect(),
                                  std::max(view->nearClip, 0.01f), std::min(view->farClip, kShadowDistance));
        glm::mat4 inv = glm::inverse(proj * view->viewMatrix());
        glm::vec3 corners[8];
        glm::vec3 centre(0.f);
        for (int i = 0; i < 8; ++i) {
            glm::vec4 p = inv * glm::vec4(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1.f);
            corners[i] = glm::vec3(p) / p.w;
            centre += corners[i] / 8.f;
        }
        float radius = 0.f;
        for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
        radius = std::ceil(radius);
        glm::vec3 dir = sunDirection;
        glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.f), dir, up);
        // The box moves in steps of whole texels, a few metres at a time: shadows do not crawl
        // as the camera moves, and the still shadows stay valid between the steps.
        float step = kShadowStep;
        radius += step;
        float texel = 2.f * radius / float(kShadowSize);
        step = std::max(texel, std::round(step / texel) * texel);
        glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1.f));
        lc.x = std::floor(lc.x / step) * step;
        lc.y = std::floor(lc.y / step) * step;
        lc.z = std::floor(lc.z / step) * step;
        const float behind = 150.f; // casters up to this far towards the sun still cast
        glm::mat4 lightProj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                              lc.z - radius - behind, lc.z + radius);
        lightViewProj = lightProj * lightView;
        auto planes = frustumPlanes(lightViewProj);

        // Still geometry: redrawn only when the box or the batches changed.
        uint64_t key = fnv(14695981039346656037ull, &lightViewProj, sizeof lightViewProj);
        draws.clear();
        for (uint64_t k : pendingOrder) {
            Batch& b = batches[k];
            if (!b.castShadows || !view->seesLayer(b.layer) || !sphereVisible(planes, b.gpu.center, b.gpu.radius))
                continue;
            draws.push_back(batchDraw(b, 0.f));
            key = fnv(key, &b.members, sizeof b.members);
        }
        ownNs += double((Clock::now() - t0).count());
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.f);
        shadow.use();
        glUniformMatrix4fv(shadow.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glViewport(0, 0, kShadowSize, kShadowSize);
        if (key != staticShadowKey) {
            glBindFramebuffer(GL_FRAMEBUFFER, staticFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            submit(false);
            staticShadowKey = key;
        }
        // Moving geometry, on a copy of the still shadows.
        t0 = Clock::now();
        draws.clear();
        for (const MeshItem& m : meshes) {
            if (m.batched || !m.renderer->castShadows || m.renderer->material.transparent || !view->seesLayer(m.layer))
                continue;
            if (sphereVisible(planes, m.center, m.radius)) draws.push_back({m.gpu, 0, 0.f, instanceOf(m)});
        }
        sortDraws();
        ownNs += double((Clock::now() - t0).count());
        sampledShadow = staticTexture;
        if (!draws.empty()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
            glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            submit(false);
            sampledShadow = shadowTexture;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowsOn = true;
    }

    void setLitUniforms(const GlProgram& p, const glm::mat4& vp) {
        p.use();
        glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glm::vec3 toSun = -sunDirection;
        glUniform3fv(p.uniform("uToSun"), 1, glm::value_ptr(toSun));
        glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(1.f, 0.96f, 0.9f);
        glm::vec3 ambient = sun ? sun->ambient : glm::vec3(0.38f, 0.40f, 0.45f);
        glUniform3fv(p.uniform("uSunColor"), 1, glm::value_ptr(sunColor));
        glUniform3fv(p.uniform("uAmbient"), 1, glm::value_ptr(ambient));
        glUniform1f(p.uniform("uShadowStrength"), sun ? glm::clamp(sun->shadowStrength, 0.f, 1.f) : 0.75f);
        glUniform1f(p.uniform("uShadows"), shadowsOn ? 1.f : 0.f);
    }

    void drawMeshes(const Camera& cam, const glm::mat4& vp) {
        auto t0 = Clock::now();
        auto planes = frustumPlanes(vp);
        glm::vec3 eye = cam.transform().position();
        draws.clear();
        std::vector<Draw> transparent;
        for (uint64_t key : pendingOrder) {
            Batch& b = batches[key];
            if (!cam.seesLayer(b.layer) || !sphereVisible(planes, b.gpu.center, b.gpu.radius)) continue;
            draws.push_back(batchDraw(b, std::max(0.f, glm::length(b.gpu.center - eye) - b.gpu.radius)));
            stats.meshes += b.count;
        }
        for (const MeshItem& m : meshes) {
            if (m.batched || !cam.seesLayer(m.layer) || !sphereVisible(planes, m.center, m.radius)) continue;
            const Material& mat = m.renderer->material;
            Draw d{m.gpu, textures.get(mat.texture).id, glm::length(m.center - eye), instanceOf(m)};
            if (mat.transparent || mat.color.a < 1.f) transparent.push_back(d);
            else draws.push_back(d);
            ++stats.meshes;
        }
        sortDraws();
        // Untextured surfaces (most of a low-poly world) skip the texture fetch.
        const GLuint white = textures.white().id;
        std::vector<Draw> textured;
        for (const Draw& d : draws)
            if (d.texture != white) textured.push_back(d);
        draws.erase(std::remove_if(draws.begin(), draws.end(), [&](const Draw& d) { return d.texture != white; }),
                    draws.end());
        ownNs += double((Clock::now() - t0).count());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sampledShadow);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Meshes wind so that (b - a) x (c - a) points outward; in this left-handed
        // view (x right, y up, z into the screen) such a face shows clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        setLitUniforms(lit, vp);
        submit(false);
        draws = std::move(textured);
        setLitUniforms(litTextured, vp);
        submit(true);
        glDisable(GL_CULL_FACE);
        if (transparent.empty()) return;
        std::sort(transparent.begin(), transparent.end(),
                  [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
        // Back to front, one at a time, so that they blend in order.
        setLitUniforms(litBlended, vp);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : transparent) {
            draws.assign(1, d);
            submit(true);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ------------------------------------------------------------ quads (sprites, text, screen)

    void addQuad(GLuint texture, const glm::vec3 p[4], const glm::vec2 uv[4], glm::vec4 color) {
        if (quadRuns.empty() || quadRuns.back().texture != texture)
            quadRuns.push_back({texture, quadVerts.size() / 4, 0});
        for (int i = 0; i < 4; ++i) quadVerts.push_back({p[i], uv[i], color});
        ++quadRuns.back().count;
    }

    // A laid-out text placed by a function from layout pixels to the target space.
    template <class Place> void addText(const TextLayout& layout, glm::vec4 color, Place&& place) {
        for (const GlyphQuad& q : layout.quads) {
            glm::vec3 p[4] = {place({q.min.x, q.min.y}), place({q.max.x, q.min.y}), place({q.max.x, q.max.y}),
                              place({q.min.x, q.max.y})};
            glm::vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            addQuad(fontTexture, p, uv, color);
        }
    }

    void uploadFont() {
        if (!font.dirty() && font.generation() == fontGeneration) return;
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (font.generation() != fontGeneration) {
            // The atlas holds coverage only: it reads as white with that alpha.
            gl::allocateCoverage(FontAtlas::kSize, FontAtlas::kSize, font.pixels());
            fontGeneration = font.generation();
        } else {
            int y0 = font.dirtyMin(), rows = font.dirtyMax() - y0;
            gl::updateCoverage(FontAtlas::kSize, y0, rows, font.pixels() + size_t(y0) * FontAtlas::kSize);
        }
        font.markClean();
    }

    void flushQuads(const glm::mat4& vp) {
        if (quadVerts.empty()) return;
        uploadFont();
        size_t quads = quadVerts.size() / 4;
        glBindVertexArray(quadVao);
        if (quads > quadCapacity) {
            quadCapacity = std::max(quads, quadCapacity * 2 + 256);
            std::vector<uint32_t> idx;
            idx.reserve(quadCapacity * 6);
            for (uint32_t q = 0; q < quadCapacity; ++q)
                idx.insert(idx.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        }
        stream(quadVerts.data(), quadVerts.size() * sizeof(QuadVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, pos));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, uv));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), (void*)offsetof(QuadVertex, color));
        quad.use();
        glUniformMatrix4fv(quad.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const QuadRun& r : quadRuns) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawElements(GL_TRIANGLES, GLsizei(r.count * 6), GL_UNSIGNED_INT,
                           (void*)(r.first * 6 * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        quadVerts.clear();
        quadRuns.clear();
    }

    void drawSprites(const Camera& cam, const glm::mat4& vp) {
        auto t0 = Clock::now();
        glm::vec3 eye = cam.transform().position(), fwd = cam.transform().forward();
        struct Item {
            const SpriteItem* s;
            float depth;
        };
        std::vector<Item> items;
        for (const SpriteItem& s : sprites)
            if (cam.seesLayer(s.layer)) items.push_back({&s, glm::dot(glm::vec3(s.model[3]) - eye, fwd)});
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.s->order != b.s->order ? a.s->order < b.s->order : a.depth > b.depth;
        });
        for (const Item& it : items) {
            const glm::mat4& m = it.s->model;
            if (typeid(*it.s->c) == typeid(SpriteRenderer)) {
                auto* s = static_cast<const SpriteRenderer*>(it.s->c);
                const GpuTexture& tex = textures.get(s->sprite);
                float ppu = s->pixelsPerUnit > 0.f ? s->pixelsPerUnit : 100.f;
                float hw = float(tex.width) / ppu * 0.5f, hh = float(tex.height) / ppu * 0.5f;
                glm::vec3 p[4] = {glm::vec3(m * glm::vec4(-hw, -hh, 0, 1)), glm::vec3(m * glm::vec4(hw, -hh, 0, 1)),
                                  glm::vec3(m * glm::vec4(hw, hh, 0, 1)), glm::vec3(m * glm::vec4(-hw, hh, 0, 1))};
                float u0 = s->flipX ? 1.f : 0.f, u1 = 1.f - u0, v0 = s->flipY ? 1.f : 0.f, v1 = 1.f - v0;
                glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                addQuad(tex.id, p, uv, s->color);
                ++stats.sprites;
            } else {
                auto* t = static_cast<const TextMesh*>(it.s->c);
                constexpr int kRaster = 48;
                TextLayout layout = font.layout(t->text, kRaster, t->alignment);
                if (layout.quads.empty()) continue;
                int lines = 1 + int(std::count(t->text.begin(), t->text.end(), '\n'));
                float lineWorld = t->characterSize * float(t->fontSize > 0 ? t->fontSize : 10) / 10.f;
                float scale = lineWorld / (layout.size.y / float(lines));
                glm::vec2 off = anchorOffset(t->anchor, layout.size);
                addText(layout, t->color,
                        [&](glm::vec2 q) { return glm::vec3(m * glm::vec4((q + off) * scale, 0.f, 1.f)); });
                ++stats.sprites;
            }
        }
        ownNs += double((Clock::now() - t0).count());
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        flushQuads(vp);
        glDepthMask(GL_TRUE);
    }

    // Screen space: pixels from the bottom left.
    glm::mat4 screenProjection(glm::vec2 s) const { return glm::orthoLH_NO(0.f, s.x, 0.f, s.y, -1.f, 1.f); }

    void addRect(GLuint tex, glm::vec4 r, glm::vec4 color) {
        glm::vec3 p[4] = {{r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}};
        glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        addQuad(tex, p, uv, color);
    }

    void addTextInRect(const std::string& text, glm::vec4 r, int px, TextAnchor anchor, glm::vec4 color) {
        TextLayout layout = font.layout(text, px, alignmentOf(anchor));
        if (layout.quads.empty()) return;
        int col = int(anchor) % 3, row = int(anchor) / 3;
        float x = r.x + (r.z - layout.size.x) * 0.5f * float(col);
        float top = r.y + r.w - (r.w - layout.size.y) * 0.5f * float(row);
        glm::vec2 origin(std::round(x), std::round(top));
        addText(layout, color, [&](glm::vec2 q) { return glm::vec3(origin + q, 0.f); });
    }

    void drawScreenUi(glm::vec2 size) {
        auto t0 = Clock::now();
        for (const ScreenItem& it : screen) {
            const std::type_info& t = typeid(*it.c);
            if (t == typeid(ScreenTexture)) {
                auto* s = static_cast<const ScreenTexture*>(it.c);
                addRect(textures.get(s->texture).id, s->placement.pixels(size), s->color);
            } else if (t == typeid(UiText)) {
                auto* s = static_cast<const UiText*>(it.c);
                addTextInRect(s->text, s->placement.pixels(size), s->fontSize, s->alignment, s->color);
            } else {
                auto* b = static_cast<const UiButton*>(it.c);
                glm::vec4 r = b->placement.pixels(size);
                glm::vec4 tint = b->pressed() ? b->color * b->pressedColor : b->color;
                addRect(textures.get(b->image).id, r, tint);
                if (!b->text.empty()) addTextInRect(b->text, r, b->fontSize, TextAnchor::MiddleCenter, b->textColor);
            }
        }
        ownNs += double((Clock::now() - t0).count());
        glDisable(GL_DEPTH_TEST);
        flushQuads(screenProjection(size));
    }

    void drawCommands(const std::vector<ScreenDrawCommand>& cmds, glm::vec2 size) {
        auto t0 = Clock::now();
        for (const ScreenDrawCommand& c : cmds) {
            if (c.kind == ScreenDrawCommand::Text) {
                glm::vec4 r(c.rect.x, size.y - c.rect.y - c.rect.height, c.rect.width, c.rect.height);
                addTextInRect(c.texture, r, c.fontSize > 0 ? c.fontSize : 16, TextAnchor::UpperLeft, c.tint);
                continue;
            }
            // Rotate in top-left coordinates (y down, so positive degrees turn clockwise), then flip y.
            float a = glm::radians(c.degrees), ca = std::cos(a), sa = std::sin(a);
            const DrawRect& r = c.rect;
            glm::vec2 corners[4] = {
                {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
            glm::vec3 p[4];
            for (int i = 0; i < 4; ++i) {
                glm::vec2 d = corners[i] - c.pivot;
                glm::vec2 q = c.pivot + glm::vec2(d.x * ca - d.y * sa, d.x * sa + d.y * ca);
                p[i] = {q.x, size.y - q.y, 0.f};
            }
            glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            addQuad(textures.get(c.texture).id, p, uv, c.tint);
        }
        ownNs += double((Clock::now() - t0).count());
        glDisable(GL_DEPTH_TEST);
        flushQuads(screenProjection(size));
    }

    void clearViewport(const Camera& cam, glm::vec4 px) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(px.x), GLint(px.y), GLsizei(px.z), GLsizei(px.w));
        glDepthMask(GL_TRUE);
        if (cam.clearFlags == ClearFlags::Color) {
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == ClearFlags::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    void renderFrame() {
        ++frame;
        streamUsed = 0; // the previous frame has finished with them
        stats = {};
        ownNs = 0;
        auto t0 = Clock::now();
        gather();
        ownNs += double((Clock::now() - t0).count());
        batchStillMeshes();
        glm::vec2 size = rt.service<Device>().screenSize();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        // Black where no camera clears; skipped when the first camera clears the whole screen anyway.
        bool firstClearsAll = !cameras.empty() && cameras.front()->clearFlags == ClearFlags::Color &&
                              cameras.front()->rect == glm::vec4(0.f, 0.f, 1.f, 1.f);
        if (!firstClearsAll) {
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        const Camera* shadowView = nullptr;
        for (Camera* c : cameras)
            if (!c->orthographic) {
                shadowView = c;
                break;
            }
        shadowPass(shadowView);
        for (Camera* cam : cameras) {
            glm::vec4 px = cam->pixelRect();
            if (px.z < 1.f || px.w < 1.f) continue;
            glViewport(GLint(px.x), GLint(px.y), GLsizei(px.z), GLsizei(px.w));
            clearViewport(*cam, px);
            glm::mat4 vp = cam->viewProjection();
            drawMeshes(*cam, vp);
            drawSprites(*cam, vp);
        }
        glViewport(0, 0, GLsizei(size.x), GLsizei(size.y));
        drawScreenUi(size);
        if (frame % 60 == 0) sweepMeshes();
    }
};

Renderer::Renderer(Runtime& runtime, std::function<void()> swap) : runtime_(runtime), swap_(std::move(swap)) {
    auto impl = std::make_unique<Impl>(runtime);
    std::string error;
    if (!impl->init(error)) {
        runtime.log().error("renderer: " + error);
        return;
    }
    impl_ = std::move(impl);
}

Renderer::~Renderer() = default;

void Renderer::render(Runtime&) {
    if (!impl_) return;
    // One frame in flight at most: the software rasteriser would otherwise queue frames without limit.
    if (impl_->fence) {
        gl::waitFence(impl_->fence);
        glDeleteSync(impl_->fence);
        impl_->fence = nullptr;
    }
    auto t0 = Clock::now();
    impl_->renderFrame();
    stats_ = impl_->stats;
    stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void Renderer::present(Runtime& rt) {
    if (!impl_) return;
    auto t0 = Clock::now();
    glm::vec2 size = rt.service<Device>().screenSize();
    std::vector<ScreenDrawCommand> cmds;
    if (auto* sd = rt.findService<ScreenDraw>()) cmds = sd->sorted();
    if (overlay_) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f ms  %d draws  cpu %.2f ms", double(rt.time().unscaledDeltaTime) * 1e3,
                      stats_.drawCalls, stats_.cpuMilliseconds);
        ScreenDrawCommand c;
        c.kind = ScreenDrawCommand::Text;
        c.texture = text;
        c.rect = {8.f, 8.f, 600.f, 24.f};
        c.fontSize = 18;
        c.tint = {1.f, 1.f, 0.3f, 1.f};
        cmds.push_back(c);
    }
    impl_->drawCommands(cmds, size);
    stats_.drawCalls = impl_->stats.drawCalls;
    stats_.ownMilliseconds = impl_->ownNs / 1e6;
    stats_.cpuMilliseconds += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (keepFrames_ || !pendingShot_.empty()) {
        Image img;
        img.width = int(size.x);
        img.height = int(size.y);
        img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        img.flipRows();
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        if (!pendingShot_.empty()) {
            if (img.savePng(pendingShot_)) rt.log().info("screenshot written: " + pendingShot_);
            else rt.log().error("screenshot not written: " + pendingShot_);
            pendingShot_.clear();
        }
        if (keepFrames_) lastFrame_ = std::move(img);
    }
    if (swap_) swap_();
    impl_->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::sceneUnloading(Runtime&) {
    if (!impl_) return;
    impl_->clearBatches();
    impl_->clearMeshes();
    impl_->textures.clear();
}

void Renderer::shutdown(Runtime&) {
    impl_.reset();
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (lastFrame_.empty()) return false;
    rgba = lastFrame_.rgba;
    width = lastFrame_.width;
    height = lastFrame_.height;
    return true;
}

} // namespace eng
