/*
 * Finds the asset folders from the executable's own location, or falls back to the paths compiled
 * in.
 */
#include "app/AssetFolders.h"

#include <filesystem>
#include <system_error>

namespace app {

std::vector<std::string> gameAssetFolders() {
#ifdef TRUNDLO_INSTALLED_DATA_FROM_BIN
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path data = (exe.parent_path() / TRUNDLO_INSTALLED_DATA_FROM_BIN).lexically_normal();
        // Both folders must exist: with only one of them, the compiled-in pair is returned
        // instead.
        if (fs::is_directory(data / "assets", ec) && fs::is_directory(data / "generated", ec))
            return {(data / "assets").string(), (data / "generated").string()};
    }
#endif
    return {TRUNDLO_ASSET_DIR, TRUNDLO_GENERATED_DIR};
}

} // namespace app
