#pragma once
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace eng {
template <class T> class TypeBuilder;

// Holds the mesh of an object: built from a recipe written in the scene, or
// set at run time. Mesh renderers and mesh colliders on the object use it.
//   "mesh": {"shape": "box", "size": [x, y, z], "divisions": n}  (n × n quads a face, 1)
//         | {"shape": "sphere", "radius": r, "segments": n}
//         | {"shape": "cylinder", "radius": r, "height": h, "axis": "x"|"y"|"z", "segments": n}
//         | {"shape": "wheel", "radius": r, "width": w, "segments": n}  (a wheel on the x axis with hubs)
//         | {"shape": "plane", "size": [width, depth]}
//         | {"shape": "ramp", "size": [x, y, z]}
//         | {"shape": "road", "points": [[x, y, z], ...], "width": w}
// Every recipe may add "center": [x, y, z] and "color": [r, g, b, a] (vertex colour).
// Segments default to 12 (14 for wheels): low-poly on purpose. A ramp rises to
// its +z end; a road is a flat strip of the width through its points.
class MeshHolder : public Component {
public:
    nlohmann::json recipe;

    // The mesh; built from the recipe on first use. Copies of an object share
    // nothing: each copy builds its own mesh.
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

    MeshHolder() = default;
    MeshHolder(const MeshHolder& o) : Component(o), recipe(o.recipe) {}

    static void describe(TypeBuilder<MeshHolder>& t);

private:
    std::shared_ptr<Mesh> mesh_;
};

} // namespace eng
