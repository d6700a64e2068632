#pragma once

#include "desktop/Launch.h"
#include "desktop/Options.h"
#include "engine/base/Retained.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class EventListener;
}
namespace host {
class DesktopHost;
class DesktopHostOverlay;
class DesktopVideoPlugin;
class HostServices;
class VideoPlugin;
}  // namespace host
class Autoplay;
struct GalleryEntry;
class InputRecorder;
class Monkey;
class ScriptRunner;

namespace desktop {

// The game as the program runs it: launched by its own GameApp on the data folder with the
// desktop host, its overlay and simulated videos; optionally played by a script or the bot,
// and recorded. Main thread only.
class GameContent final : public Content {
public:
    explicit GameContent(Options options);
    ~GameContent() override;

    bool start(const Platform& platform) override;
    void beforeFrame() override;
    bool afterFrame() override;
    void background(bool minimised) override;
    void ending() override;
    void loopEnded() override;
    int exitCode() const override { return exitCode_; }
    void stop() override;

private:
    bool prepareDataDir();
    bool readScript();
    bool startRecording(long seed);
    void saveRecording();
    void fail(const std::string& message);  // prints it, the run ends with exit code 1
    bool takePicture(const std::string& file, std::string* why);
    void playMonkey();
    void relaunchGame();  // after the player left the game, for the monkey
    bool makeHost();      // the desktop host and its videos on the writable folder as it is now
    void dropHost();
    bool startGallery();
    void stepGallery();
    bool beginGalleryEntry();  // a fresh install in its own folder, playing the next entry

    Options options_;
    Platform platform_;
    std::string scriptText_;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<host::DesktopVideoPlugin> videos_;
    host::HostServices* previousHost_ = nullptr;
    host::VideoPlugin* previousVideos_ = nullptr;
    bool previousHostKept_ = false;  // previousHost_ and previousVideos_ are to be put back
    std::string language_;
    engine::Retained<host::DesktopHostOverlay> overlay_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Autoplay> bot_;
    std::unique_ptr<Monkey> monkey_;
    long monkeySeed_ = 0;
    std::string monkeyReplay_;  // where the monkey writes the replay of a fault
    std::unique_ptr<InputRecorder> recorder_;
    engine::Retained<engine::EventListener> touchListener_;  // the recorder's
    engine::Retained<engine::EventListener> keyListener_;
    bool launched_ = false;
    bool done_ = false;
    bool minimised_ = false;
    int exitCode_ = 0;
    std::shared_ptr<int> failedPictures_ = std::make_shared<int>(0);

    // --gallery: the entries, the next one to play, and the folder fresh installs go into.
    std::vector<GalleryEntry> gallery_;
    std::size_t galleryNext_ = 0;
    bool galleryShooting_ = false;  // the current entry's picture is being taken this frame
    int galleryFailures_ = 0;
    std::string galleryData_;
    long gallerySeed_ = 7;
};

}  // namespace desktop
