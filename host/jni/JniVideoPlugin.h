#pragma once

#include "host/BuildSettings.h"
#include "host/VideoPlugin.h"

#include <jni.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// The rewarded-video plug-in on a phone: its calls are static methods of the plug-in's Java
// class, looked up at every call like the host's; a missing method or a Java exception is
// cleared, logged and answered with "no video". The networks' events come back through the
// class's native methods (registered by the constructor), from whatever Java thread the
// networks use: they are queued and reach the listeners only in deliverEvents(), which the
// game calls on its own thread once a frame. One plug-in per process.
class JniVideoPlugin final : public VideoPlugin {
public:
    // Java's static native methods, each "()V" unless noted:
    //   nativeOnVungleCacheAvailable, nativeOnVungleStarted, nativeOnVungleFinished,
    //   nativeOnVungleReward, nativeOnVungleAdViewed, nativeOnAdColonyStarted,
    //   nativeOnAdColonyFinished, and "(ZLjava/lang/String;)V" nativeOnAdColonyAvailabilityChange
    //   and nativeOnAdColonyReward.
    explicit JniVideoPlugin(JavaVM* vm, std::string pluginClass = kVideoPluginClass);
    ~JniVideoPlugin() override;
    JniVideoPlugin(const JniVideoPlugin&) = delete;
    JniVideoPlugin& operator=(const JniVideoPlugin&) = delete;

    bool hasNatives() const { return natives_; }  // false (logged) when the class was not found

    void initVungle() override;
    void setVungleListener(VungleListener* listener) override { vungle_ = listener; }
    bool isVungleCacheAvailable() override;
    void playVungleAd() override;

    void initAdColony() override;
    void setAdColonyListener(AdColonyListener* listener) override { adColony_ = listener; }
    AdColonyZoneStatus getAdColonyZoneStatus(const std::string& zone) override;
    void showAdColonyVideo(const std::string& zone) override;

    // Hands the queued events to the listeners, in the order they came; on the game's thread.
    void deliverEvents();

    // Used by the native methods: queues one event from any thread.
    void post(std::function<void(VungleListener*, AdColonyListener*)> event);

private:
    void callVoid(const char* name, const char* what);

    JavaVM* vm_;  // not owned
    std::string pluginClass_;
    bool natives_ = false;
    VungleListener* vungle_ = nullptr;      // links
    AdColonyListener* adColony_ = nullptr;
    std::mutex mutex_;
    std::vector<std::function<void(VungleListener*, AdColonyListener*)>> queue_;
};

}  // namespace host
