/*
 * Runs the game inside a test process by setting up the engine's shared singletons, starting the
 * app and then stepping its main loop by hand. launch() must finish the file, device, audio and
 * director setup before it starts the app, and shutDown() undoes the parts that would outlast the
 * game. The constructor, the destructor and restart() are built from these two. Input and screen
 * queries are handed to GameProbe.
 */
#include "tests/gamesupport/HeadlessGame.h"

#include "engine/audio/Audio.h"
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"

#include <cmath>

namespace gametest {

// The fake host and its online values are in place before launch, so the game sees them from its
// first call on.
HeadlessGame::HeadlessGame(GameOptions options) : options_(std::move(options)) {
    previousHost_ = host::setHost(&host_);
    host_.onlineConfig = options_.online;
    launch();
}

HeadlessGame::~HeadlessGame() {
    // The game ends while the fake host is still installed, so host calls made during termination
    // do not reach the previous host.
    shutDown();
    host::setHost(previousHost_);
}

void HeadlessGame::launch() {
    // The capture comes first so that it also holds what the launch itself logs.
    log_ = std::make_unique<LogCapture>();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setResourceRoot(DENTIST_RESOURCES_DIR);
    files.setWritablePath(data_.path());
    // Lookups cached under the earlier paths would otherwise survive the change of root.
    files.purgeCachedEntries();
    engine::Device::setLanguageOverride(options_.language);
    engine::Device::setExternalOpenEnabled(false);
    engine::Audio::install(nullptr);  // a fresh recording backend

    engine::Director* director = engine::Director::getInstance();
    // The reset precedes the size and renderer settings, which it could otherwise wipe.
    director->reset();
    director->setFrameSize({640, 960});
    if (options_.draw) {
        renderer_ = std::make_unique<engine::NullRenderer>();
        director->setRenderer(renderer_.get());
        director->setDrawEveryFrame(true);
    } else {
        director->setRenderer(nullptr);
        director->setDrawEveryFrame(false);
    }

    GameApp::LaunchOptions launch;
    launch.seed = options_.seed;
    launch.contentUpdate = false;  // no update server in tests
    GameApp::getInstance()->applicationDidFinishLaunching(launch);
    running_ = true;
}

void HeadlessGame::shutDown() {
    // If restart's callback throws, the destructor gets here with the game already ended, and must
    // not end it twice.
    if (!running_)
        return;
    running_ = false;
    GameApp::getInstance()->applicationWillTerminate();
    // The director holds a plain pointer, so it lets go of the renderer before the renderer is
    // destroyed.
    engine::Director::getInstance()->setRenderer(nullptr);
    renderer_.reset();
    engine::Device::setLanguageOverride("");
    engine::FileUtils::getInstance().setSearchPaths({});
    log_.reset();
}

// Options, host and data directory carry over, while the log starts afresh. No log exists during
// the callback, so it must not call log().
void HeadlessGame::restart(const std::function<void()>& whileStopped) {
    shutDown();
    if (whileStopped)
        whileStopped();
    launch();
}

void HeadlessGame::frames(int count) {
    for (int i = 0; i < count; ++i)
        engine::Director::getInstance()->mainLoop(kFrame);
}

// Rounds up to whole frames: 0.02 s is 1.2 frames and runs 2. The small subtraction keeps a
// quotient just above a whole number from costing one frame more.
void HeadlessGame::step(double seconds) { frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6))); }

bool HeadlessGame::tap(const std::string& name, std::string* why) { return GameProbe::tap(name, why); }

void HeadlessGame::tapAt(const engine::Vec2& point) { GameProbe::tapAt(point); }

void HeadlessGame::back() { GameProbe::pressBack(); }

std::string HeadlessGame::screen() const { return GameProbe::currentScreen(); }

bool HeadlessGame::dialogUp(const std::string& name) const { return GameProbe::isDialogUp(name); }

engine::Node* HeadlessGame::find(const std::string& name) const {
    const auto nodes = GameProbe::findAll(name);
    return nodes.empty() ? nullptr : nodes.front();
}

// Null both when no node has the name and when the front one is not a widget.
engine::Widget* HeadlessGame::widget(const std::string& name) const {
    return dynamic_cast<engine::Widget*>(find(name));
}

engine::RecordingAudio& HeadlessGame::audio() const {
    engine::RecordingAudio* recording = engine::Audio::recording();
    return *recording;  // installed fresh at every launch
}

std::string HeadlessGame::key(const std::string& key) const {
    return engine::KeyValueStore::getInstance().describeValue(key);
}

}  // namespace gametest
