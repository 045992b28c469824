/*
 * Keeps the vibration switch in the store and passes it on to the device.
 */
#include "state/VibrationSetting.h"

#include "state/GameKeys.h"

#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/store/Store.h"

bool VibrationSetting::on(const eng::Store& store) {
    // Any value but 1 counts as on, including the default 0.
    return store.get(key::Vibration) != 1;
}

void VibrationSetting::apply(eng::Runtime& runtime) {
    runtime.service<eng::Device>().setVibrationOn(on(runtime.service<eng::Store>()));
}

bool VibrationSetting::toggle(eng::Runtime& runtime) {
    eng::Store& store = runtime.service<eng::Store>();
    store.set(key::Vibration, on(store) ? 1 : 0);
    // Must follow the write, since apply() reads the setting back from the store.
    apply(runtime);
    return on(store);
}
