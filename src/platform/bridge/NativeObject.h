#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// One argument of a call into the native side: text, int or a list of texts.
using NativeArg = std::variant<std::string, int, std::vector<std::string>>;
using NativeArgs = std::vector<NativeArg>;

// A class or object on the native side (an Android class or object; a
// desktop stand-in here). Classes answer static calls and fields, objects
// instance calls. Every call runs on the main thread; answers that come
// later arrive as messages through the bridge.
class NativeObject {
public:
    virtual ~NativeObject() = default;
    // Calls a method; returns its text result, empty when it has none.
    virtual std::string call(const std::string& method, const NativeArgs& args = {}) = 0;
    // Calls a method that returns an object; null when there is none.
    virtual std::shared_ptr<NativeObject> callObject(const std::string& method, const NativeArgs& args = {}) {
        return nullptr;
    }
    // Reads a static field holding an object; null when there is none.
    virtual std::shared_ptr<NativeObject> staticObject(const std::string& field) { return nullptr; }
};

} // namespace eng
