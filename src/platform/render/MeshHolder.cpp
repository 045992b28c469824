/*
 * Turns the recipe into a mesh on the first request and hands out that same mesh until setMesh
 * replaces it.
 */
#include "platform/render/MeshHolder.h"

#include "platform/core/TypeBuilder.h"
#include "platform/render/MeshBuilder.h"

namespace eng {

std::shared_ptr<Mesh> MeshHolder::mesh() {
    if (!mesh_) mesh_ = std::make_shared<Mesh>(MeshBuilder::fromRecipe(recipe));
    return mesh_;
}

void MeshHolder::describe(TypeBuilder<MeshHolder>& t) {
    t.field("mesh", &MeshHolder::recipe);
}

ENG_REGISTER_COMPONENT(MeshHolder, "MeshHolder");

} // namespace eng
