#pragma once

#include <string>

namespace engine {

// What the game needs of sound: one background track and any number of short effects. Files
// are resource names, resolved through FileUtils' search paths. Volumes are 0..1 and clamped.
// Backends: audio/mixer (the sound device) and audio/recording (silent, remembers the calls).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // ---- background music: one track at a time
    virtual void preloadMusic(const std::string& file) = 0;
    // Replaces whatever track was playing; starts from the beginning.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // releaseData also drops the decoded track, so the next play reads the file again.
    virtual void stopMusic(bool releaseData) = 0;
    // Started and neither paused, stopped nor run to its end.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;

    // ---- effects: each plays once, many at a time
    virtual void preloadEffect(const std::string& file) = 0;
    // Stops the file's effects still playing and drops its decoded data.
    virtual void unloadEffect(const std::string& file) = 0;
    // Plays at gain x the effects volume (gain 0..1). Returns an id for stopEffect; 0 when
    // nothing plays (missing file, no free channel).
    virtual int playEffect(const std::string& file, float gain = 1.0f) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    // Applies at once to the effects playing, too (switching sound off silences them).
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

}  // namespace engine
