/*
 * Reaches the shared facilities through the owning object's runtime, so none of these accessors
 * may be used before the component is attached: object_ is null until then.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace eng {

Transform& Component::transform() const {
    return object_->transform();
}
Runtime& Component::runtime() const {
    return object_->runtime();
}
Log& Component::log() const {
    return runtime().log();
}
const Time& Component::time() const {
    return runtime().time();
}
Random& Component::random() const {
    return runtime().random();
}

Service& Component::service(std::type_index type, ServiceFactory make) const {
    return runtime().service(type, make);
}

} // namespace eng
