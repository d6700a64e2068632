#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

// Plays through the sound device with SDL2_mixer (WAV and whatever else the mixer decodes).
// Decoded tracks and effects stay cached by file until unloaded or the backend goes away.
class MixerAudio final : public AudioBackend {
public:
    // Opens the device: nullptr after one log line when there is none (the caller then plays
    // silently).
    static std::unique_ptr<MixerAudio> open();
    ~MixerAudio() override;  // closes the device
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, float gain = 1.0f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    struct Chunks;  // Mix_* types stay in the .cpp
    MixerAudio();

    std::unique_ptr<Chunks> chunks_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
