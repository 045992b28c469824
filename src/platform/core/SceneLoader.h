#pragma once
#include "platform/core/LoadContext.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

class Runtime;
class SceneObject;
class Component;

// Builds objects from scene and prefab JSON. A scene file is
//   { "objects": [ <object>, ... ] }
// and an object is
//   { "name": "Hud Camera", "tag": "Untagged", "layer": 0 | "Hud", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez] (degrees) | [x,y,z,w], "scale": [x,y,z],
//     "components": [ { "type": "HudCameraScript", "<field>": <value>, ... } ],
//     "children": [ <object>, ... ] }
// or a prefab instance
//   { "prefab": "Truck1", <any of name/tag/layer/active/position/rotation/scale>,
//     "components": [ ... added to the instance root ... ],
//     "children": [ ... added below it ... ],
//     "set": { "<path in the prefab, '' for its root>": { "<Type>": { "<field>": <value> } },
//              "<path>": { "active": false } } }
// A prefab file holds one object. Object references are paths of names:
// inside a prefab relative to its root ("" is the root itself), elsewhere
// from the scene's top level; a leading '/' always means the scene's top level.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime) : runtime_(runtime) {}

    // Far above any real scene; prefabs that place each other twice over
    // would otherwise build millions from a few small files.
    static constexpr size_t kMaxObjects = 100000;
    // A scene or prefab file larger than this is taken for a mistake.
    static constexpr size_t kMaxFileBytes = 256u << 20;

    // The text of a scene or prefab file; throws SceneError naming label and
    // why (no such file, not a regular file, out of memory, an I/O error).
    static std::string readText(const std::string& path, const std::string& label);

    // Objects in scene order (pre-order); nothing is registered with the
    // runtime or woken yet. Throws SceneError naming file, object and field.
    std::vector<std::unique_ptr<SceneObject>> parseScene(const std::string& label, const std::string& text);
    std::vector<std::unique_ptr<SceneObject>> parsePrefab(const std::string& name);

private:
    struct Build {
        LoadContext* ctx;
        std::vector<std::unique_ptr<SceneObject>>* out;
        size_t prefabBytes = 0; // the prefab text every instance so far stands for
    };
    struct Prefab {
        std::string name;
        std::shared_ptr<nlohmann::json> json;
        size_t bytes; // of its file
    };
    SceneObject* readObject(const nlohmann::json& j, SceneObject* parent, Build& b, const std::string& parentPath,
                            int depth);
    SceneObject* readPrefabInstance(const nlohmann::json& j, SceneObject* parent, Build& b,
                                    const std::string& parentPath, int depth);
    void readCommon(const nlohmann::json& j, SceneObject& o, LoadContext& ctx);
    void readComponents(const nlohmann::json& list, SceneObject& o, LoadContext& ctx);
    void applyFields(const nlohmann::json& fields, Component& c, LoadContext& ctx, bool skipType);
    const Prefab& findPrefab(const std::string& name, LoadContext& ctx);

    Runtime& runtime_;
    std::vector<Prefab> prefabCache_;
};

} // namespace eng
