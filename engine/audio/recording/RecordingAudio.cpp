/*
 * Stands in for a sound device by changing plain fields instead of making sound. Each request goes
 * through the same steps: a file to be loaded or played is looked up so a missing one is logged,
 * the state fields change, and a line of text goes to the end of events. Volumes are clamped
 * before they are stored, so fields and events show the value in force, not the one asked for.
 */
#include "engine/audio/recording/RecordingAudio.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

void checkExists(const std::string& file) {
    if (FileUtils::getInstance().fullPathForFilename(file).empty())
        log("RecordingAudio: %s is in no search path", file.c_str());
}

// 0..1; a NaN (from a caller's division by zero) keeps the previous value.
float clampVolume(float volume, float previous) {
    // The NaN test comes first because std::clamp would pass a NaN through. 1.4 becomes 1 and -0.2
    // becomes 0.
    return std::isnan(volume) ? previous : std::clamp(volume, 0.0f, 1.0f);
}

std::string volumeEvent(const char* name, float volume) {
    char text[64];
    // %g drops trailing zeros, so tests compare with "musicVolume 0.5" or "effectsVolume 1".
    std::snprintf(text, sizeof text, "%s %g", name, volume);
    return text;
}

}  // namespace

void RecordingAudio::preloadMusic(const std::string& file) {
    checkExists(file);
    preloadedMusic.insert(file);
    events.push_back("preloadMusic " + file);
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    checkExists(file);
    music = file;
    musicLoop = loop;
    musicState = MusicState::Playing;
    events.push_back("playMusic " + file + (loop ? " loop" : " once"));
}

void RecordingAudio::pauseMusic() {
    // Only a playing track can be paused, so a stopped one stays stopped; the event is recorded
    // either way.
    if (musicState == MusicState::Playing)
        musicState = MusicState::Paused;
    events.push_back("pauseMusic");
}

void RecordingAudio::resumeMusic() {
    if (musicState == MusicState::Paused)
        musicState = MusicState::Playing;
    events.push_back("resumeMusic");
}

void RecordingAudio::stopMusic(bool releaseData) {
    musicState = MusicState::Stopped;
    if (releaseData)
        preloadedMusic.erase(music);
    events.push_back(releaseData ? "stopMusic release" : "stopMusic");
}

void RecordingAudio::setMusicVolume(float volume) {
    musicVolume = clampVolume(volume, musicVolume);
    events.push_back(volumeEvent("musicVolume", musicVolume));
}

void RecordingAudio::preloadEffect(const std::string& file) {
    checkExists(file);
    preloadedEffects.insert(file);
    events.push_back("preloadEffect " + file);
}

void RecordingAudio::unloadEffect(const std::string& file) {
    preloadedEffects.erase(file);
    events.push_back("unloadEffect " + file);
}

int RecordingAudio::playEffect(const std::string& file, float gain) {
    checkExists(file);
    // Entries are only appended by these methods, so the size gives ids 1, 2, 3 in playing order.
    const int id = static_cast<int>(effects.size()) + 1;
    // Stores the global volume of this moment; a later setEffectsVolume does not alter effects
    // already played.
    effects.push_back({file, clampVolume(gain, 1.0f), effectsVolume, id});
    events.push_back("playEffect " + file);
    return id;
}

void RecordingAudio::stopEffect(int id) { events.push_back("stopEffect " + std::to_string(id)); }

void RecordingAudio::stopAllEffects() { events.push_back("stopAllEffects"); }

void RecordingAudio::setEffectsVolume(float volume) {
    effectsVolume = clampVolume(volume, effectsVolume);
    events.push_back(volumeEvent("effectsVolume", effectsVolume));
}

std::vector<std::string> RecordingAudio::audibleEffects() const {
    std::vector<std::string> audible;
    for (const PlayedEffect& effect : effects) {
        // Gain 0.5 played under a global volume of 0 gives 0 and is left out. Stopped effects
        // still count, as stopping one only adds an event.
        if (effect.gain * effect.effectsVolume > 0)
            audible.push_back(effect.file);
    }
    return audible;
}

}  // namespace engine
