#include "platform/core/ServiceRegistry.h"

#include <algorithm>

namespace eng {

Service* ServiceRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

Service& ServiceRegistry::add(std::type_index type, std::unique_ptr<Service> service) {
    Service* raw = service.get();
    Service* old = find(type);
    byType_[type] = raw;
    changed_ = true;
    if (!old) {
        owned_.push_back(std::move(service));
        return *raw;
    }
    // In place, so that a walk under way reaches the new one instead of the freed one.
    std::replace(order_.begin(), order_.end(), old, raw);
    for (auto& p : owned_)
        if (p.get() == old) p.swap(service);
    return *raw; // the old one goes with `service`
}

void ServiceRegistry::clear() {
    owned_.clear();
    byType_.clear();
    order_.clear();
    changed_ = false;
}

void ServiceRegistry::sortIfChanged() {
    if (!changed_) return;
    changed_ = false;
    order_.clear();
    for (auto& s : owned_) order_.push_back(s.get());
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Service* a, const Service* b) { return a->phase() < b->phase(); });
}

} // namespace eng
