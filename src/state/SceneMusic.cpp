/*
 * Hands the scene's clip and volume to the audio service once at start and keeps no playback state
 * itself.
 */
#include "state/SceneMusic.h"

#include "platform/audio/Audio.h"
#include "platform/core/TypeBuilder.h"

void SceneMusic::describe(eng::TypeBuilder<SceneMusic>& t) {
    t.field("clip", &SceneMusic::clip).field("volume", &SceneMusic::volume);
}
ENG_REGISTER_COMPONENT(SceneMusic, "SceneMusic");

void SceneMusic::start() {
    service<eng::Audio>().playMusic(clip, volume);
}
