#pragma once

#include "engine/audio/AudioBackend.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

// A silent backend that remembers what it was asked: the state a device would be in, every
// effect played and, in `events`, every call in order ("playMusic Sound/bgm.wav loop",
// "pauseMusic", "effectsVolume 0", ...). Headless runs and tests use it; tests read the fields.
// A file that is in no search path is still recorded, with a log line, so missing sounds show.
class RecordingAudio final : public AudioBackend {
public:
    enum class MusicState { Stopped, Playing, Paused };

    struct PlayedEffect {
        std::string file;
        float gain = 1;
        float effectsVolume = 1;  // the global effects volume when it was played
        int id = 0;
    };

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return musicState == MusicState::Playing; }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume; }

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume; }

    // Effects played at an audible volume (gain x effects volume above 0).
    std::vector<std::string> audibleEffects() const;
    // Back to a fresh state (between test cases).
    void clear() { *this = RecordingAudio(); }

    std::string music;  // the last track played, kept when stopped
    bool musicLoop = false;
    MusicState musicState = MusicState::Stopped;
    float musicVolume = 1;
    float effectsVolume = 1;
    std::vector<PlayedEffect> effects;
    std::set<std::string> preloadedMusic;
    std::set<std::string> preloadedEffects;
    std::vector<std::string> events;
};

}  // namespace engine
