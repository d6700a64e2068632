#pragma once

#include <memory>

namespace engine {

class AudioBackend;
class RecordingAudio;

// The process-wide audio backend the game plays through. Until the program installs one it is
// a RecordingAudio, so tests and headless runs are silent and can read what was played.
// Main thread only.
class Audio {
public:
    static AudioBackend& get();
    // Replaces the backend (the old one is destroyed, closing its device); nullptr puts a fresh
    // RecordingAudio back. The program installs nullptr before shutting SDL down.
    static void install(std::unique_ptr<AudioBackend> backend);
    // The installed backend when it is a RecordingAudio, else nullptr (test drivers read it).
    static RecordingAudio* recording();
};

}  // namespace engine
