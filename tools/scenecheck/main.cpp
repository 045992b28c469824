// scenecheck [ASSET_DIR...]: loads every scene (scenes/*.json) and every
// prefab (prefabs/**/*.json) of the asset folders in a headless runtime and
// fails when any of them does not load, names an object that is not there,
// or logs an error while loading. Without arguments it checks the game's
// assets and the generated art.
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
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
    for (const auto& name : namesIn(dirs, "scenes", false)) {
        ++scenes;
        rt.log().clearRecent();
        bool ok = rt.loadNow(name);
        failed += report("scenes/" + name + ".json", ok, errorsLogged(rt.log()));
    }
    for (const auto& name : namesIn(dirs, "prefabs", true)) {
        ++prefabs;
        rt.loadFromText("empty", R"({"objects":[]})", "scenecheck");
        rt.log().clearRecent();
        bool ok = rt.instantiatePrefab(name) != nullptr;
        failed += report("prefabs/" + name + ".json", ok, errorsLogged(rt.log()));
    }
    std::printf("scenecheck: %d scenes, %d prefabs, %d failed\n", scenes, prefabs, failed);
    return failed ? 1 : 0;
}
