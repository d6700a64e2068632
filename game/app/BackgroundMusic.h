#pragma once

// The game's one music track and the "MusicOption" switch that governs music and effects.
namespace BackgroundMusic {

inline constexpr const char* kTrack = "Sound/bgm.wav";

// Starts the track from the beginning, looping, at half volume; with music switched off it is
// paused at once and effects are silenced, so switching on later resumes from the start.
void start();
bool isOn();  // "MusicOption" non-zero
// Switches music and effects and stores the choice.
void setOn(bool on);

}  // namespace BackgroundMusic
