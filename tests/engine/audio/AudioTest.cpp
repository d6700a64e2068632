/*
 * Exercises the recording audio backend and the mixer backend with two small WAV files generated
 * for each test. The fixture writes them into a temporary folder and makes that folder the
 * resource root, so the tests can name sounds by relative path. One test goes through the global
 * Audio access point, and the others build their own backend object. Log lines are captured and
 * counted exactly, so an unexpected extra message fails a test as surely as a missing one.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/mixer/MixerAudio.h"
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioBackend;
using engine::MixerAudio;
using engine::RecordingAudio;

using LogCapture = enginetest::LogCapture;

// Appends the low bytes of the value, least significant first, whatever the byte order of the
// host. For example 22050 (0x5622) in four bytes becomes 22 56 00 00.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV of a quiet square wave.
void writeWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 22050;
    // A fraction of a sample is cut off: 0.5 s gives 11025 samples and 2 s gives 44100.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::string data;
    // The sign flips every 50 samples, so one wave takes 100 samples, about 220 Hz. The cast turns
    // -2000 into 63536 (0xF830), whose two bytes are the two's complement sample.
    for (std::uint32_t i = 0; i < samples; ++i)
        putLittleEndian(data, (i / 50) % 2 ? 2000u : static_cast<std::uint16_t>(-2000), 2);
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 36 header bytes and the samples. For 0.5 s
    // that is 36 + 22050 = 22086.
    putLittleEndian(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);  // PCM
    putLittleEndian(wav, 1, 2);  // mono
    putLittleEndian(wav, rate, 4);
    // Bytes per second, then bytes per frame, then bits per sample; the three must agree with mono
    // 16-bit data.
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
    wav += data;
    std::ofstream(path, std::ios::binary) << wav;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device on machines without sound hardware
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-audio-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself, so the real folder name can be copied
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/Sound");
        writeWav(dir_ + "/Sound/bgm.wav", 2.0);
        writeWav(dir_ + "/Sound/click.wav", 0.5);
        engine::FileUtils::getInstance().setResourceRoot(dir_);
    }
    void TearDown() override {
        // Puts the global access point back on its default, so no backend carries over into the
        // next test.
        Audio::install(nullptr);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(AudioTest, RecordingBackendIsTheDefaultAndTracksMusicState) {
    Audio::install(nullptr);
    RecordingAudio* recording = Audio::recording();
    ASSERT_NE(recording, nullptr);
    AudioBackend& audio = Audio::get();

    audio.playMusic("Sound/bgm.wav", true);
    audio.setMusicVolume(0.5f);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.setEffectsVolume(0);
    audio.playEffect("Sound/click.wav");
    audio.resumeMusic();  // a resume without a pause must not start a stopped track
    audio.stopMusic(false);
    // This resume comes after the stop, and the state checked below is still Stopped.
    audio.resumeMusic();

    EXPECT_EQ(recording->music, "Sound/bgm.wav");
    EXPECT_TRUE(recording->musicLoop);
    EXPECT_EQ(recording->musicState, RecordingAudio::MusicState::Stopped);
    EXPECT_FLOAT_EQ(recording->musicVolume, 0.5f);
    ASSERT_EQ(recording->effects.size(), 1u);
    // An effect is recorded with the effects volume in force when it was played. At 0 it still
    // counts as played, but audibleEffects leaves it out.
    EXPECT_FLOAT_EQ(recording->effects[0].effectsVolume, 0.0f);
    EXPECT_TRUE(recording->audibleEffects().empty());
    EXPECT_EQ(recording->events,
              (std::vector<std::string>{"playMusic Sound/bgm.wav loop", "musicVolume 0.5", "pauseMusic",
                                        "effectsVolume 0", "playEffect Sound/click.wav", "resumeMusic", "stopMusic",
                                        "resumeMusic"}));
}

TEST_F(AudioTest, VolumesAreClampedAndNanKeepsThePreviousValue) {
    RecordingAudio audio;
    audio.setMusicVolume(3);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1);
    audio.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
    audio.setEffectsVolume(0.25f);
    // NaN compares false with both bounds, so clamping by comparison alone would not reliably
    // reject it.
    audio.setEffectsVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
}

TEST_F(AudioTest, RecordingLogsASoundThatIsInNoSearchPath) {
    LogCapture log;
    RecordingAudio audio;
    // The recorder hands out a nonzero id even for a missing file, unlike the mixer, which returns
    // 0. Its only complaint is the log line.
    EXPECT_NE(audio.playEffect("Sound/missing.wav"), 0);
    audio.playEffect("Sound/click.wav");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Sound/missing.wav"), std::string::npos);
}

TEST_F(AudioTest, MixerPlaysPausesAndStopsMusicOnTheDevice) {
    std::unique_ptr<MixerAudio> audio = MixerAudio::open();
    ASSERT_NE(audio, nullptr);

    audio->playMusic("Sound/bgm.wav", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->playMusic("Sound/bgm.wav", false);  // released data is read again
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(AudioTest, MixerEffectsPlayUnloadAndReportMissingFiles) {
    std::unique_ptr<MixerAudio> audio = MixerAudio::open();
    ASSERT_NE(audio, nullptr);
    LogCapture log;

    audio->preloadEffect("Sound/click.wav");
    const int id = audio->playEffect("Sound/click.wav", 0.5f);
    EXPECT_GT(id, 0);
    audio->setEffectsVolume(0);
    audio->unloadEffect("Sound/click.wav");  // while it plays: halts the channel first
    // The unloaded sound is read again on demand, and an effects volume of 0 does not turn the
    // call into a failure.
    EXPECT_GT(audio->playEffect("Sound/click.wav"), 0);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(audio->playEffect("Sound/missing.wav"), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Sound/missing.wav"), std::string::npos);
}

TEST_F(AudioTest, NoDeviceGivesNoBackendAndOneLogLine) {
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_EQ(MixerAudio::open(), nullptr);
    // Restored before the fatal assertion, which would otherwise leave later tests with the
    // unusable driver.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no audio device"), std::string::npos);
}

}  // namespace
