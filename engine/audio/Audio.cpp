/*
 * Owns the one backend in a function-local static, created on first use and never left null.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/recording/RecordingAudio.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend>& installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudio>();
    return backend;
}

}  // namespace

AudioBackend& Audio::get() { return *installed(); }

void Audio::install(std::unique_ptr<AudioBackend> backend) {
    if (!backend)
        backend = std::make_unique<RecordingAudio>();
    // Destroys the old backend, so references obtained earlier from get() must not be used
    // afterwards.
    installed() = std::move(backend);
}

RecordingAudio* Audio::recording() { return dynamic_cast<RecordingAudio*>(installed().get()); }

}  // namespace engine
