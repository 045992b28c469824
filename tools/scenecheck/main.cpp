// scenecheck [ASSET_DIR...]: loads every scene (scenes/*.json) and every
// prefab (prefabs/**/*.json) of the asset folders in a headless runtime and
// fails when any of them does not load, names an object that is not there,
// logs an error while loading, or binds an operation by name (a button's
// {"target", "operation"}) that no component of its target offers. It then
// lists the registered types that no scene or prefab names. Without
// arguments it checks the game's assets and the generated art.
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

// Every {"target", "operation"} pair and every component "type" in a file.
void walk(const nlohmann::json& j, std::vector<std::pair<std::string, std::string>>& ops,
          std::set<std::string>& types) {
    if (j.is_object()) {
        auto target = j.find("target"), operation = j.find("operation");
        if (target != j.end() && operation != j.end() && target->is_string() && operation->is_string())
            ops.emplace_back(target->get<std::string>(), operation->get<std::string>());
        if (auto type = j.find("type"); type != j.end() && type->is_string()) types.insert(type->get<std::string>());
        for (const auto& [key, value] : j.items()) walk(value, ops, types);
    } else if (j.is_array()) {
        for (const auto& value : j) walk(value, ops, types);
    }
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
    std::set<std::string> usedTypes;
    for (const auto& name : namesIn(dirs, "scenes", false)) {
        ++scenes;
        rt.log().clearRecent();
        bool ok = rt.loadNow(name);
        std::vector<std::pair<std::string, std::string>> ops;
        walk(readAsset(dirs, "scenes", name), ops, usedTypes);
        std::vector<std::string> errors = errorsLogged(rt.log());
        if (ok)
            for (auto& e : unboundOperations(ops, [&](const std::string& t) { return rt.findAny(t); }))
                errors.push_back(e);
        failed += report("scenes/" + name + ".json", ok, errors);
    }
    for (const auto& name : namesIn(dirs, "prefabs", true)) {
        ++prefabs;
        rt.loadFromText("empty", R"({"objects":[]})", "scenecheck");
        rt.log().clearRecent();
        eng::SceneObject* root = rt.instantiatePrefab(name);
        std::vector<std::pair<std::string, std::string>> ops;
        walk(readAsset(dirs, "prefabs", name), ops, usedTypes);
        std::vector<std::string> errors = errorsLogged(rt.log());
        // Targets are found as the buttons find them, by name in the scene;
        // an empty one is the object itself.
        auto find = [&](const std::string& t) -> eng::SceneObject* { return t.empty() ? root : rt.findAny(t); };
        if (root)
            for (auto& e : unboundOperations(ops, find)) errors.push_back(e);
        failed += report("prefabs/" + name + ".json", root != nullptr, errors);
    }
    // A file may name a type by its class name: it counts as its data name.
    std::set<std::string> usedDataNames;
    for (const auto& type : usedTypes)
        if (const eng::TypeInfo* info = eng::TypeRegistry::instance().find(type)) usedDataNames.insert(info->name);
    for (const auto& type : eng::TypeRegistry::instance().names())
        if (!usedDataNames.count(type)) std::printf("unused type  %s\n", type.c_str());
    std::printf("scenecheck: %d scenes, %d prefabs, %d failed\n", scenes, prefabs, failed);
    return failed ? 1 : 0;
}
