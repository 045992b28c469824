/*
 * Stores the mute choice and pushes it to the audio service; toggle saves before it applies,
 * because apply reads the choice back from the store.
 */
#include "state/SoundSetting.h"

#include "state/GameKeys.h"

#include "platform/audio/Audio.h"
#include "platform/core/Runtime.h"
#include "platform/store/Store.h"

bool SoundSetting::on(const eng::Store& store) {
    // Only a stored 1 means off; any other value counts as on.
    return store.get(key::Sound) != 1;
}

void SoundSetting::apply(eng::Runtime& runtime) {
    runtime.service<eng::Audio>().setMuted(!on(runtime.service<eng::Store>()));
}

bool SoundSetting::toggle(eng::Runtime& runtime) {
    eng::Store& store = runtime.service<eng::Store>();
    store.set(key::Sound, on(store) ? 1 : 0);
    apply(runtime);
    return on(store);
}
