#include "platform/store/Store.h"

namespace eng {

Store::~Store() = default;

int32_t Store::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float Store::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.f;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.f;
}

std::string Store::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void Store::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    changed();
}

void Store::setFloat(const std::string& key, float value) {
    values_[key] = value;
    changed();
}

void Store::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    changed();
}

void Store::deleteAll() {
    values_.clear();
    changed();
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::changed() { dirty_ = true; }

void Store::setFile(const std::string& path) { file_ = path; }

bool Store::flush() {
    dirty_ = false; // persistence: to be completed
    return true;
}

void Store::endFrame(Runtime&) {}
void Store::sceneUnloading(Runtime&) { flush(); }
void Store::focusChanged(Runtime&, bool hasFocus) {
    if (!hasFocus) flush();
}
void Store::shutdown(Runtime&) { flush(); }

} // namespace eng
