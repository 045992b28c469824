/*
 * Builds the JSON pieces a scene is made of: positions, rotations, colliders and mesh objects.
 * Positions and yaws pass through rounded(), while sizes, collider centres and colours go in as
 * given.
 */
#include "SceneObjects.h"

#include <cstdio>
#include <cstdlib>

namespace levelgen::scene {

using nlohmann::json;

double rounded(double v) {
    // Printing rounds the exact binary value, half to even, as the level's
    // earlier generator did.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    double r = std::strtod(text, nullptr);
    // A small negative such as -0.0002 prints as "-0.000" and reads back as minus zero, which
    // would show up in the scene as "-0.0".
    return r == 0 ? 0.0 : r;
}

json position(double x, double y, double z) {
    return json::array({rounded(x), rounded(y), rounded(z)});
}

json yaw(double degrees) {
    return json::array({0, rounded(degrees), 0});
}

json boxCollider(const json& size, const json& center, bool trigger) {
    json c = {{"type", "BoxCollider"}, {"size", size}, {"center", center}};
    // Written only for triggers; solidFootprints() takes a missing flag as solid.
    if (trigger) c["isTrigger"] = true;
    return c;
}

json groundBox(const json& size) {
    // A box 3 m high gets its centre at y 1.5, so its bottom rests at the object's own y.
    return boxCollider(size, json::array({0, size[1].get<double>() / 2, 0}));
}

json meshObject(const std::string& name, const json& recipe, const json& color, const json& position, double yawDegrees,
                bool shadows) {
    return {{"name", name},
            {"position", position},
            {"rotation", yaw(yawDegrees)},
            {"components", json::array({{{"type", "MeshHolder"}, {"mesh", recipe}},
                                        {{"type", "MeshRenderer"}, {"color", color}, {"castShadows", shadows}}})}};
}

} // namespace levelgen::scene
