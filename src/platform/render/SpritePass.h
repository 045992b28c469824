#pragma once
#include "platform/render/DrawList.h"

#include <glm/mat4x4.hpp>
#include <vector>

namespace eng {

class Camera;
class QuadBatch;
class TextureCache;
struct RenderCounters;

// A camera's sprites and world texts: by sorting order, then far to near, blended
// over the meshes without writing depth.
class SpritePass {
public:
    SpritePass(QuadBatch& quads, TextureCache& textures, RenderCounters& counters)
        : quads_(quads), textures_(textures), counters_(counters) {}

    void draw(const Camera& cam, const glm::mat4& vp, const DrawList& list);

private:
    struct Item {
        const DrawList::SpriteItem* s;
        float depth;
    };
    void sortFor(const Camera& cam, const DrawList& list);
    bool add(const SpriteRenderer& s, const glm::mat4& m);
    bool add(const TextMesh& t, const glm::mat4& m);

    QuadBatch& quads_;
    TextureCache& textures_;
    RenderCounters& counters_;
    std::vector<Item> items_;
};

} // namespace eng
