// scenecheck [ASSET_DIR...]: loads every scene (scenes/*.json) and every
// prefab (prefabs/**/*.json) of the asset folders in a headless runtime and
// fails when any of them does not load, names an object that is not there,
// logs an error while loading, or binds an operation by name (a button's
// {"target", "operation"}) that no component of its target offers. It also
// fails when a registered game type is placed by no scene (itself or through
// the prefabs it places), and lists the engine's types that none uses.
// Without arguments it checks the game's assets and the generated art.
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Names of the JSON files under dir/sub, relative to it and without ".json".
std::set<std::string> namesIn(const std::vector<std::string>& dirs, const std::string& sub, bool recursive) {
    std::set<std::string> names;
    for (const auto& dir : dirs) {
        fs::path root = fs::path(dir) / sub;
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        auto add = [&](const fs::directory_entry& e) {
            if (!e.is_regular_file() || e.path().extension() != ".json") return;
            std::string rel = fs::relative(e.path(), root).replace_extension().generic_string();
            names.insert(rel);
        };
        if (recursive)
            for (auto& e : fs::recursive_directory_iterator(root, ec)) add(e);
        else
            for (auto& e : fs::directory_iterator(root, ec)) add(e);
    }
    return names;
}

std::vector<std::string> errorsLogged(const eng::Log& log) {
    std::vector<std::string> out;
    for (auto& line : log.recent())
        if (line.level == eng::LogLevel::Error) out.push_back(line.text);
    return out;
}

// The parsed file of a scene or prefab name under dirs/sub; null when absent.
nlohmann::json readAsset(const std::vector<std::string>& dirs, const std::string& sub, const std::string& name) {
    for (const auto& dir : dirs) {
        std::ifstream in(fs::path(dir) / sub / (name + ".json"));
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false, true);
    }
    return nullptr;
}

// What a file names: every {"target", "operation"} pair, every component
// "type" and every prefab it places.
struct Names {
    std::vector<std::pair<std::string, std::string>> ops;
    std::set<std::string> types, prefabs;
};

void walk(const nlohmann::json& j, Names& names) {
    if (j.is_object()) {
        auto target = j.find("target"), operation = j.find("operation");
        if (target != j.end() && operation != j.end() && target->is_string() && operation->is_string())
            names.ops.emplace_back(target->get<std::string>(), operation->get<std::string>());
        if (auto type = j.find("type"); type != j.end() && type->is_string())
            names.types.insert(type->get<std::string>());
        if (auto prefab = j.find("prefab"); prefab != j.end() && prefab->is_string())
            names.prefabs.insert(prefab->get<std::string>());
        for (const auto& [key, value] : j.items()) walk(value, names);
    } else if (j.is_array()) {
        for (const auto& value : j) walk(value, names);
    }
}

// Types that no file places: code adds them to the objects it makes.
const std::set<std::string> kMadeByCode = {
    "GhostTruck", // the ghost of the best run, made beside the truck
    "SkidVoice",  // one per vehicle, added by its first skidding wheel
};
// Registered game types that no shipped scene places yet, each with the reason.
const std::set<std::string> kNotYetPlaced = {};

// The engine's own types (namespace eng) serve scenes that need them; the
// game's types are what the scenes are made of.
bool gameType(const eng::TypeInfo& info) {
    return std::string(info.type.name()).rfind("N3eng", 0) != 0;
}

bool offers(const eng::SceneObject& o, const std::string& operation) {
    for (const auto& c : o.components())
        if (c->type().operation(operation)) return true;
    return false;
}

// The bound operations of one file whose target is missing or lacks them.
std::vector<std::string> unboundOperations(const std::vector<std::pair<std::string, std::string>>& ops,
                                           const std::function<eng::SceneObject*(const std::string&)>& find) {
    std::vector<std::string> out;
    for (const auto& [target, operation] : ops) {
        const eng::SceneObject* o = find(target);
        if (!o) out.push_back("operation '" + operation + "': no target object '" + target + "'");
        else if (!offers(*o, operation))
            out.push_back("operation '" + operation + "': no component of '" + target + "' offers it");
    }
    return out;
}

int report(const std::string& what, bool loaded, const std::vector<std::string>& errors) {
    if (loaded && errors.empty()) {
        std::printf("ok    %s\n", what.c_str());
        return 0;
    }
    std::printf("FAIL  %s\n", what.c_str());
    for (auto& e : errors) std::printf("      %s\n", e.c_str());
    if (errors.empty()) std::printf("      not loaded\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    eng::RuntimeConfig config;
    for (int i = 1; i < argc; ++i) config.assetDirs.push_back(argv[i]);
    config.echoLog = false;
    eng::Runtime rt(config);
    const auto& dirs = rt.assetDirs();

    int failed = 0, scenes = 0, prefabs = 0;
    // What the scenes place, and the prefabs they place (through others too).
    std::set<std::string> placedTypes, placedPrefabs;
    std::vector<std::string> toVisit;
    auto place = [&](const Names& n) {
        placedTypes.insert(n.types.begin(), n.types.end());
        for (const auto& p : n.prefabs)
            if (placedPrefabs.insert(p).second) toVisit.push_back(p);
    };
    for (const auto& name : namesIn(dirs, "scenes", false)) {
        ++scenes;
        rt.log().clearRecent();
        bool ok = rt.loadNow(name);
        Names names;
        walk(readAsset(dirs, "scenes", name), names);
        place(names);
        std::vector<std::string> errors = errorsLogged(rt.log());
        if (ok)
            for (auto& e : unboundOperations(names.ops, [&](const std::string& t) { return rt.findAny(t); }))
                errors.push_back(e);
        failed += report("scenes/" + name + ".json", ok, errors);
    }
    std::map<std::string, Names> prefabNames;
    for (const auto& name : namesIn(dirs, "prefabs", true)) {
        ++prefabs;
        rt.loadFromText("empty", R"({"objects":[]})", "scenecheck");
        rt.log().clearRecent();
        eng::SceneObject* root = rt.instantiatePrefab(name);
        Names& names = prefabNames[name];
        walk(readAsset(dirs, "prefabs", name), names);
        std::vector<std::string> errors = errorsLogged(rt.log());
        // Targets are found as the buttons find them, by name in the scene;
        // an empty one is the object itself.
        auto find = [&](const std::string& t) -> eng::SceneObject* { return t.empty() ? root : rt.findAny(t); };
        if (root)
            for (auto& e : unboundOperations(names.ops, find)) errors.push_back(e);
        failed += report("prefabs/" + name + ".json", root != nullptr, errors);
    }
    while (!toVisit.empty()) {
        const std::string p = toVisit.back();
        toVisit.pop_back();
        if (auto it = prefabNames.find(p); it != prefabNames.end()) place(it->second);
    }
    // A file may name a type by its class name: it counts as its data name.
    const eng::TypeRegistry& registry = eng::TypeRegistry::instance();
    std::set<std::string> placedDataNames;
    for (const auto& type : placedTypes)
        if (const eng::TypeInfo* info = registry.find(type)) placedDataNames.insert(info->name);
    // A game type that no scene places is a behaviour no player meets.
    int unplaced = 0;
    for (const auto& type : registry.names()) {
        if (placedDataNames.count(type)) continue;
        const bool game = gameType(*registry.find(type)) && !kMadeByCode.count(type);
        if (game && !kNotYetPlaced.count(type)) {
            std::printf("FAIL  no scene places the game type %s\n", type.c_str());
            ++unplaced;
        } else {
            std::printf("unused type  %s\n", type.c_str());
        }
    }
    for (const auto& type : kNotYetPlaced)
        if (placedDataNames.count(type)) {
            std::printf("FAIL  %s is placed now: take it off the list of types not yet placed\n", type.c_str());
            ++unplaced;
        }
    std::printf("scenecheck: %d scenes, %d prefabs, %d failed, %d game types unplaced\n", scenes, prefabs, failed,
                unplaced);
    return failed || unplaced ? 1 : 0;
}
