#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenSystem.h"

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
Store& Component::store() const {
    return runtime().service<Store>();
}
Input& Component::input() const {
    return runtime().service<Input>();
}
Random& Component::random() const {
    return runtime().random();
}
Device& Component::device() const {
    return runtime().service<Device>();
}
TweenSystem& Component::tweens() const {
    return runtime().service<TweenSystem>();
}

} // namespace eng
