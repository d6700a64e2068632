/*
 * Plays the pack's one music track and its effects through the engine's audio backend, reading the
 * pack's sound flag at the moment a sound is started.
 */
#include "game/minigames/miniSound.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "game/minigames/miniGameShared.h"

miniSound* miniSound::getInstance() {
    static miniSound* instance = new miniSound();
    return instance;
}

miniSound::miniSound() {
    engine::AudioBackend& audio = engine::Audio::get();
    audio.setMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
    audio.preloadMusic(kMusic);
}

void miniSound::playSoundBackground(int type) {
    musicType_ = type;
    // Stopping comes before the flag check, so a call made with sound off still silences a running
    // track. Clearing the flag alone does not, since its setter only stores the value.
    if (musicPlaying_)
        stopSoundBackground();
    if (!miniGameShared::getInstance()->getIsSound())
        return;
    engine::AudioBackend& audio = engine::Audio::get();
    // The host may have turned the volumes down (its music at half, effects off).
    audio.setMusicVolume(1.0f);
    audio.playMusic(kMusic, true);
    musicPlaying_ = true;
}

void miniSound::stopSoundBackground() {
    engine::Audio::get().stopMusic(true);
    musicPlaying_ = false;
}

void miniSound::playGameSound(const std::string& key) { playEffectSound("MiniGames/" + key + ".wav"); }

void miniSound::playEffectSound(const std::string& path) {
    if (!miniGameShared::getInstance()->getIsSound())
        return;
    engine::Audio::get().playEffect(path, 1.0f);
}
