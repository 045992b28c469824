// trundlo_levelgen OUT_DIR LEVEL.json...: expands each level description
// into OUT_DIR/<Name>.json, the scene the game loads. On a bad description
// it prints the file, the field and what was expected, and writes nothing
// for that level.
#include "LevelError.h"
#include "LevelExpander.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool expandFile(const fs::path& in, const fs::path& outDir) {
    fs::path out = outDir / in.filename();
    std::error_code ec;
    fs::remove(out, ec);
    std::ifstream source(in);
    if (!source) {
        std::fprintf(stderr, "%s: cannot be read\n", in.string().c_str());
        return false;
    }
    std::stringstream text;
    text << source.rdbuf();
    // Shared descriptions live in base/ beside the levels.
    auto readBase = [&](const std::string& name) {
        fs::path path = in.parent_path() / "base" / (name + ".json");
        std::ifstream file(path);
        if (!file) throw levelgen::LevelError(in.filename().string() + ": base: no " + path.string());
        std::stringstream base;
        base << file.rdbuf();
        return base.str();
    };
    try {
        std::string scene =
            levelgen::LevelExpander(text.str(), in.filename().string(), readBase).scene().dump(1) + "\n";
        // Written aside and renamed, so a failed run never leaves half a scene.
        fs::path part = out;
        part += ".part";
        std::ofstream file(part);
        file << scene;
        file.close();
        if (!file) throw std::runtime_error("cannot write " + part.string());
        fs::rename(part, out);
        return true;
    } catch (const levelgen::LevelError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", in.string().c_str(), e.what());
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR LEVEL.json...\n", argv[0]);
        return 2;
    }
    fs::path outDir = argv[1];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    int failed = 0;
    for (int i = 2; i < argc; ++i) failed += expandFile(argv[i], outDir) ? 0 : 1;
    return failed ? 1 : 0;
}
