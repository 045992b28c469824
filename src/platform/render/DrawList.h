#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <variant>
#include <vector>

namespace eng {

class Camera;
class DrawPoses;
class Light;
class MeshCache;
class MeshHolder;
class MeshRenderer;
class Runtime;
class SceneObject;
class ScreenTexture;
class SpriteRenderer;
class TextMesh;
class Transform;
class UiButton;
class UiText;
struct GpuMesh;
struct Mesh;

// What a frame draws, gathered once from the scene's drawables in scene order.
class DrawList {
public:
    struct MeshItem {
        GpuMesh* gpu;
        const MeshRenderer* renderer;
        const Mesh* mesh;
        glm::mat4 model;
        glm::vec3 center; // bounding sphere in the world
        float radius;
        int layer;
        const Transform* root; // the top of its group: its hierarchy's, or the nearest part above that moves on its
                               // own; nullptr when that is the object itself
        bool batched = false;  // drawn by a merged batch

        // What makes two meshes draw alike: the texture, the lighting flags and the layer.
        uint64_t look(unsigned texture) const;
        // The look followed by what gives the triangles: mesh, version, colour, tiling, shadow casting.
        uint64_t content(uint64_t start) const;
    };
    struct SpriteItem {
        std::variant<const SpriteRenderer*, const TextMesh*> source;
        glm::mat4 model;
        int layer;
        int order;
    };
    struct ScreenItem {
        std::variant<const ScreenTexture*, const UiText*, const UiButton*> source;
        int depth;
        size_t sequence;
    };

    explicit DrawList(MeshCache& meshes) : meshCache_(meshes) {}

    void gather(const Runtime& rt, uint64_t frame);
    // Where this frame draws moving bodies.
    const DrawPoses& poses() const { return *poses_; }

    // For drawables, during gather.
    void addCamera(Camera& c) { cameras.push_back(&c); }
    void addLight(const Light& l);
    void addMesh(const MeshRenderer& r, MeshHolder* holder);
    void addSprite(const SpriteRenderer& s, int order) { sprites.push_back({&s, model(), layer(), order}); }
    void addSprite(const TextMesh& t, int order) { sprites.push_back({&t, model(), layer(), order}); }
    template <class C> void addScreen(const C& c, int depth) { screen.push_back({&c, depth, screen.size()}); }

    std::vector<Camera*> cameras; // by depth
    std::vector<MeshItem> meshes;
    std::vector<SpriteItem> sprites;
    std::vector<ScreenItem> screen; // back to front
    const Light* sun = nullptr;
    std::vector<const Light*> localLights; // point and spot lights
    glm::vec3 sunDirection{0.f};

private:
    void clear();
    void sort();
    // The current object's local-to-world matrix as drawn, worked out once and only when needed.
    const glm::mat4& model();
    int layer() const;

    MeshCache& meshCache_;
    const DrawPoses* poses_ = nullptr;
    uint64_t frame_ = 0;
    const SceneObject* object_ = nullptr;
    bool haveModel_ = false;
    glm::mat4 model_{1.f};
};

} // namespace eng
