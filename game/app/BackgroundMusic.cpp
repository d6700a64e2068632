/*
 * Runs the looping track and its on/off switch, which also governs the effects; the choice lives
 * in the key-value store, where isOn reads it anew at each call.
 */
#include "game/app/BackgroundMusic.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/KeyValueStore.h"

namespace BackgroundMusic {

void start() {
    engine::AudioBackend& audio = engine::Audio::get();
    audio.playMusic(kTrack, true);
    audio.setMusicVolume(0.5f);
    if (!isOn()) {
        audio.pauseMusic();
        audio.setEffectsVolume(0);
    }
}

// An option never stored counts as off.
bool isOn() { return engine::KeyValueStore::getInstance().getIntegerForKey("MusicOption", 0) != 0; }

void setOn(bool on) {
    engine::AudioBackend& audio = engine::Audio::get();
    if (on) {
        audio.resumeMusic();
        audio.setEffectsVolume(1);
    } else {
        // Pausing keeps the place in the track for resumeMusic.
        audio.pauseMusic();
        audio.setEffectsVolume(0);
    }
    engine::KeyValueStore::getInstance().setIntegerForKey("MusicOption", on ? 1 : 0);
}

}  // namespace BackgroundMusic
