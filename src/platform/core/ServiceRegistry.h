#pragma once
#include "platform/core/Service.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

// The services of one runtime, one for each type they are requested by.
// Walks them in the order of their phases, whatever order they were made in.
class ServiceRegistry {
public:
    Service* find(std::type_index type) const;
    // Adds the service under the type; one there before is replaced and freed.
    Service& add(std::type_index type, std::unique_ptr<Service> service);
    // Frees every service, in the order they were made.
    void clear();

    // Calls f for every service by phase (the first made first within a
    // phase). One made meanwhile joins from the next walk on.
    template <class F> void each(F&& f);

private:
    struct Walk {
        explicit Walk(int& depth) : depth_(++depth) {}
        ~Walk() { --depth_; }
        int& depth_;
    };
    void sortIfChanged();

    std::vector<std::unique_ptr<Service>> owned_; // in the order made
    std::unordered_map<std::type_index, Service*> byType_;
    std::vector<Service*> order_; // by phase; changes size only between walks
    bool changed_ = false;
    int walking_ = 0;
};

template <class F> void ServiceRegistry::each(F&& f) {
    if (walking_ == 0) sortIfChanged();
    Walk walk(walking_);
    for (size_t i = 0; i < order_.size(); ++i) f(*order_[i]);
}

} // namespace eng
