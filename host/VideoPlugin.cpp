/*
 * Keeps the one process-wide pointer to the video plug-in and answers with a silent plug-in while
 * it is null, so callers need no null check.
 */
#include "host/VideoPlugin.h"

#include <atomic>

namespace host {
namespace {

// No network, no videos: what the game sees before the program picks a plug-in.
class SilentVideoPlugin final : public VideoPlugin {
public:
    void initVungle() override {}
    void setVungleListener(VungleListener*) override {}
    bool isVungleCacheAvailable() override { return false; }
    void playVungleAd() override {}
    void initAdColony() override {}
    void setAdColonyListener(AdColonyListener*) override {}
    // No zone is ever Active here, so code that waits for that status starts no video.
    AdColonyZoneStatus getAdColonyZoneStatus(const std::string&) override {
        return AdColonyZoneStatus::Off;
    }
    void showAdColonyVideo(const std::string&) override {}
};

SilentVideoPlugin silentVideoPlugin;
std::atomic<VideoPlugin*> currentVideoPlugin{nullptr};

}  // namespace

VideoPlugin& getVideoPlugin() {
    VideoPlugin* plugin = currentVideoPlugin.load();
    return plugin ? *plugin : silentVideoPlugin;
}

// Swaps in one atomic step; nullptr brings the silent plug-in back.
VideoPlugin* setVideoPlugin(VideoPlugin* plugin) { return currentVideoPlugin.exchange(plugin); }

}  // namespace host
