#pragma once

#include <string>

// The pack's music and effects. Everything it plays is silent while the pack's sound flag
// (miniGameShared::getIsSound) is off. Effect keys are short names: "mini_se_click" plays
// "MiniGames/mini_se_click.wav". Main thread only.
class miniSound {
public:
    static constexpr const char* kMusic = "MiniGames/mini_music_bg1.wav";

    // Created on first use (setting music and effect volumes to 1 and preloading the music),
    // never destroyed.
    static miniSound* getInstance();

    // Stops what plays, then loops the pack's track when the sound flag is on. `type` is
    // stored only: the pack has one track.
    void playSoundBackground(int type);
    void stopSoundBackground();  // stops and releases the track
    void playGameSound(const std::string& key);
    void playEffectSound(const std::string& path);

    bool isMusicPlaying() const { return musicPlaying_; }
    int getMusicType() const { return musicType_; }

private:
    miniSound();

    bool musicPlaying_ = false;
    int musicType_ = 0;
};
