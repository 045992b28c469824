#pragma once
#include "platform/core/Component.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"

namespace eng {
template <class T> class TypeBuilder;
class MeshHolder;

// Draws the mesh of the object's MeshHolder, lit by the scene's sun.
// Scene fields: "material" (see Material.h), "color" (shortcut for the
// material's colour), "castShadows", "receiveShadows", "enabled".
class MeshRenderer : public Component, public Drawable {
public:
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    bool enabled = true;

    void enlist(DrawList& list) override;
    Drawable* drawable() override { return this; }

    static void describe(TypeBuilder<MeshRenderer>& t);
};

} // namespace eng
