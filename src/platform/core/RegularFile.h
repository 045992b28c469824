#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Reads small files that the player's folders may hold anything under the
// name of: a named pipe or a device is never read (it could block the start
// for good), and a file larger than the reader accepts is not read at all.
class RegularFile {
public:
    enum class Result { Read, Missing, Refused };
    // On Refused, why says what was wrong.
    static Result read(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
};

} // namespace eng
