/*
 * Loads a mesh's look from the scene and, while enabled, puts the renderer on the draw list
 * together with the MeshHolder of the same object.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshHolder.h"
#include "platform/render/RenderFields.h"

namespace eng {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    // "color" has no member of its own: its loader writes into material.color, which "material"
    // also holds.
    t.field("material", &MeshRenderer::material)
        .fieldWith("color", [](MeshRenderer& r, const json& j,
                               LoadContext& ctx) { FieldCodec<glm::vec4>::load(r.material.color, j, ctx); })
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("enabled", &MeshRenderer::enabled);
}

void MeshRenderer::enlist(DrawList& list) {
    if (enabled) list.addMesh(*this, object().getComponent<MeshHolder>());
}

ENG_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer");

} // namespace eng
