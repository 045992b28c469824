#pragma once
#include <stdexcept>
#include <string>

namespace levelgen {

// A level description that cannot be expanded; the message names the file,
// the field and what was expected there.
class LevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace levelgen
