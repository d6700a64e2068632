/*
 * Plays music and effects through SDL_mixer. open() brings up the audio subsystem, the device and
 * the channels, and the destructor takes them down in reverse order. Files are decoded on first
 * use or by a preload call and then cached by name in Chunks, which owns every Mix_* object.
 * Effects run on a fixed set of channels, and an effect's id is its channel number plus one.
 * Volumes are kept as floats and turned into mixer units only when applied.
 */
#include "engine/audio/mixer/MixerAudio.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr int kChannels = 16;  // effects that can sound at once; more are dropped

// std::clamp would let NaN through and rounding it gives no usable number, so NaN keeps the
// previous value.
float clampVolume(float volume, float previous) {
    return std::isnan(volume) ? previous : std::clamp(volume, 0.0f, 1.0f);
}

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

std::string pathFor(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty())
        log("MixerAudio: %s is in no search path", file.c_str());
    return path;
}

}  // namespace

// Cache and playback state. currentMusic names the last track that started, and channelGain holds
// the gain of the latest effect on each channel, so a change of the effects volume can be applied
// without losing it.
struct MixerAudio::Chunks {
    std::unordered_map<std::string, Mix_Music*> music;
    std::unordered_map<std::string, Mix_Chunk*> effects;
    std::string currentMusic;
    bool musicPaused = false;
    std::vector<float> channelGain = std::vector<float>(kChannels, 1.0f);

    Mix_Music* loadMusic(const std::string& file) {
        // Only successful loads are cached; a file that failed is looked up and logged again on
        // the next request.
        if (auto found = music.find(file); found != music.end())
            return found->second;
        const std::string path = pathFor(file);
        if (path.empty())
            return nullptr;
        Mix_Music* loaded = Mix_LoadMUS(path.c_str());
        if (!loaded) {
            log("MixerAudio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        return music.emplace(file, loaded).first->second;
    }

    Mix_Chunk* loadEffect(const std::string& file) {
        if (auto found = effects.find(file); found != effects.end())
            return found->second;
        const std::string path = pathFor(file);
        if (path.empty())
            return nullptr;
        Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
        if (!loaded) {
            log("MixerAudio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        return effects.emplace(file, loaded).first->second;
    }

    ~Chunks() {
        // Playback stops first, so nothing still sounding uses the data freed below.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [file, track] : music)
            Mix_FreeMusic(track);
        for (auto& [file, chunk] : effects)
            Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<MixerAudio> MixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("MixerAudio: no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("MixerAudio: no audio device (%s); sound is off", Mix_GetError());
        // Balances the successful init above, since no MixerAudio exists whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::MixerAudio() : chunks_(std::make_unique<Chunks>()) {}

MixerAudio::~MixerAudio() {
    chunks_.reset();  // frees every chunk while the device is still open
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::preloadMusic(const std::string& file) { chunks_->loadMusic(file); }

void MixerAudio::playMusic(const std::string& file, bool loop) {
    Mix_Music* track = chunks_->loadMusic(file);
    // A track that cannot be loaded leaves the current music playing.
    if (!track)
        return;
    Mix_HaltMusic();
    // -1 repeats until halted, 1 plays the track once.
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0) {
        log("MixerAudio: cannot play %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    chunks_->currentMusic = file;
    chunks_->musicPaused = false;
}

void MixerAudio::pauseMusic() {
    // Without this check, pausing in silence would set musicPaused with no track to resume. A
    // paused track still counts as playing here.
    if (!Mix_PlayingMusic())
        return;
    Mix_PauseMusic();
    chunks_->musicPaused = true;
}

void MixerAudio::resumeMusic() {
    Mix_ResumeMusic();
    chunks_->musicPaused = false;
}

void MixerAudio::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    chunks_->musicPaused = false;
    if (!releaseData)
        return;
    // The name survives a stop without release, so a later stopMusic(true) can still free that
    // track. Other preloaded tracks stay cached.
    if (auto found = chunks_->music.find(chunks_->currentMusic); found != chunks_->music.end()) {
        Mix_FreeMusic(found->second);
        chunks_->music.erase(found);
    }
    chunks_->currentMusic.clear();
}

bool MixerAudio::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic() && !chunks_->musicPaused; }

void MixerAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume, musicVolume_);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudio::preloadEffect(const std::string& file) { chunks_->loadEffect(file); }

void MixerAudio::unloadEffect(const std::string& file) {
    auto found = chunks_->effects.find(file);
    if (found == chunks_->effects.end())
        return;
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == found->second)
            Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(found->second);
    chunks_->effects.erase(found);
}

int MixerAudio::playEffect(const std::string& file, float gain) {
    Mix_Chunk* chunk = chunks_->loadEffect(file);
    if (!chunk)
        return 0;
    // -1 asks for any free channel and 0 means no repeats; the result is -1 when none is free.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 || channel >= kChannels)
        return 0;  // every channel busy: a dropped effect is not worth a log line
    const float clampedGain = clampVolume(gain, 1.0f);
    chunks_->channelGain[static_cast<std::size_t>(channel)] = clampedGain;
    // The channel is known only once playback has begun, and it may still carry the volume of its
    // last effect. Gain 0.5 at effects volume 0.5 gives 0.25, or 32 mixer units.
    Mix_Volume(channel, mixerVolume(clampedGain * effectsVolume_));
    return channel + 1;
}

void MixerAudio::stopEffect(int id) {
    // The range check also matters for id 0, playEffect's failure value: it would become channel
    // -1, which halts every channel.
    if (id >= 1 && id <= kChannels)
        Mix_HaltChannel(id - 1);
}

void MixerAudio::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume, effectsVolume_);
    // Idle channels are set as well, which does no harm because playEffect sets the volume anew.
    for (int channel = 0; channel < kChannels; ++channel)
        Mix_Volume(channel, mixerVolume(chunks_->channelGain[static_cast<std::size_t>(channel)] * effectsVolume_));
}

}  // namespace engine
