#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Reads small files that the player's folders may hold anything under the
// name of: a named pipe or a device is never read (it could block the start
// for good), and a file larger than the reader accepts is not read at all.
class RegularFile {
public:
    // Refused: something is there but it is not a file of the size asked
    // for. Failed: the system could not open or read it (no permission, an
    // I/O error, out of descriptors or memory); what it holds is unknown.
    enum class Result { Read, Missing, Refused, Failed };
    // On Refused and Failed, why says what was wrong.
    static Result read(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
};

} // namespace eng
