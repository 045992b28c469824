/*
 * Keeps native objects in a table by name and passes their messages to the runtime.
 */
#include "platform/bridge/NativeBridge.h"

#include "platform/core/Runtime.h"

namespace eng {

std::shared_ptr<NativeObject> NativeBridge::findClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

void NativeBridge::registerClass(const std::string& name, std::shared_ptr<NativeObject> cls) {
    // A second registration under the same name replaces the first; pointers already handed out
    // stay valid.
    classes_[name] = std::move(cls);
}

void NativeBridge::sendMessage(const std::string& object, const std::string& operation, const std::string& text) {
    runtime_.postMessage(object, operation, text);
}

} // namespace eng
