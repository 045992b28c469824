#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace eng {

// Writes the player's files (the save, the ghosts) so that a crash at any
// moment leaves either the old file or the new one: the bytes go to a
// temporary of the file's own name in its folder ("<name>.tmp-XXXXXX", made
// exclusively and never through a link, so that nothing planted under that
// name is written through), are flushed to disk, and the temporary is
// renamed over the file. Another copy of the game may be saving into the
// same folder at the same time.
class ReplaceFile {
public:
    // False when it failed, with why; the old file is then as it was and no
    // temporary is left.
    static bool write(const std::string& path, std::string_view bytes, std::string& error);
    // Removes the temporaries a writer killed half-way left beside path; one
    // younger than a minute may be another running copy's and stays.
    static void removeStaleTemporaries(const std::string& path);
    // Calls see(path, status) for each regular file in dir whose name starts
    // with prefix (links are not followed). Plain POSIX, so that running out
    // of memory throws instead of ending the program inside the standard library.
    static void forEachFileStartingWith(const std::string& dir, const std::string& prefix,
                                        const std::function<void(const std::string&, const struct stat&)>& see);
    // The folder a file is in and its own name.
    static std::pair<std::string, std::string> splitPath(const std::string& file);

    static constexpr std::string_view kTemporaryInfix = ".tmp-";
    static constexpr size_t kTemporarySuffix = 6;
};

} // namespace eng
