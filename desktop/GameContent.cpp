/*
 * Runs the game on the desktop, played by hand, by a script, by the bot, by the monkey or as a
 * walk through gallery entries. start() prepares the data folder, log, language and host, launches
 * the game and sets up the chosen player. After that beforeFrame() advances the player and
 * afterFrame() ends the loop once done_ is set, while exitCode_ collects failures on the way. The
 * gallery takes its own path and launches the game afresh for each entry. stop() takes everything
 * down in an order that keeps the host alive until the game has terminated.
 */
#include "desktop/GameContent.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "game/play/Autoplay.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GalleryList.h"
#include "game/play/GameProbe.h"
#include "game/play/InputRecorder.h"
#include "game/play/Monkey.h"
#include "game/play/ScriptRunner.h"
#include "game/services/Upgrade.h"
#include "game/services/VyBaseManagement.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"
#include "host/desktop/overlay/DesktopHostOverlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace desktop {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kLongestScript = 16u * 1024 * 1024;  // far beyond any played game
constexpr int kRecorderPriority = -1000000;                   // sees input before the game does

// Flushed at once, so progress shows up immediately even when the output goes to a pipe.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Standard output is flushed first, so the complaint appears after the lines that led up to it.
void complain(const std::string& line) {
    std::fflush(stdout);
    std::fputs((line + "\n").c_str(), stderr);
}

// "line N: reason" from the script runner as "FILE:N: reason".
std::string located(const std::string& file, const std::string& failure) {
    const std::string prefix = "line ";
    if (failure.rfind(prefix, 0) == 0)
        return file + ":" + failure.substr(prefix.size());
    return file + ": " + failure;
}

bool isPictureName(const std::string& file) {
    // The comparison is case-sensitive, so "shot.PNG" is refused.
    const std::string extension = fs::path(file).extension().string();
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

GameContent::GameContent(Options options) : options_(std::move(options)) {}

GameContent::~GameContent() {
    // The sink is removed here and not in stop(), so lines logged during the shutdown still reach
    // the file.
    if (logFileSink_)
        engine::removeLogSink(logFileSink_);
}

void GameContent::openLogFile() {
    const fs::path file = fs::path(engine::FileUtils::getInstance().getWritablePath()) / "dentist.log";
    // A stream cannot be copied, so the sink's lambda holds it through a shared pointer, which
    // also keeps the file open as long as the sink exists. If it cannot be opened, the run goes on
    // without a log file.
    auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        complain("dentist: cannot write the log " + file.string());
        return;
    }
    // Flushed line by line, so a run that ends badly leaves its last words.
    logFileSink_ = engine::addLogSink([out](const std::string& line) { *out << line << '\n' << std::flush; });
}

// Setting done_ makes afterFrame() end the loop. ending() and loopEnded() return early once it is
// set, so they add no second message to a failure reported here.
void GameContent::fail(const std::string& message) {
    complain(message);
    exitCode_ = 1;
    done_ = true;
}

// The folder from the options wins over the one derived from the environment. The writable path is
// set only after the write test has passed.
bool GameContent::prepareDataDir() {
    std::string dir = options_.dataDir;
    if (dir.empty())
        dir = defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        complain("dentist: no data folder (HOME is not set); choose one with --data-dir");
        return false;
    }
    std::error_code error;
    fs::create_directories(dir, error);
    if (!error)
        dir = fs::absolute(dir, error).lexically_normal().string();
    if (error || !fs::is_directory(dir)) {
        complain("dentist: cannot make the data folder " + dir + ": " + error.message());
        return false;
    }
    // A folder that is there but takes no files would lose the progress: say so now.
    const fs::path probe = fs::path(dir) / ".dentist-write-test";
    // The temporary stream creates the file and closes it again within the condition, so the
    // removal below works on a closed file.
    if (!std::ofstream(probe, std::ios::binary | std::ios::trunc)) {
        complain("dentist: cannot write in the data folder " + dir + "; choose another with --data-dir");
        return false;
    }
    fs::remove(probe, error);
    engine::FileUtils::getInstance().setWritablePath(dir);
    return true;
}

bool GameContent::readScript() {
    const std::string& file = options_.script;
    std::error_code error;
    // The size is asked for before reading: a missing file yields the system's reason, and an
    // oversized one is not loaded into memory.
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        complain(file + ": cannot read the script: " + error.message());
        return false;
    }
    if (size > kLongestScript) {
        complain(file + ": the script is larger than 16 MB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    scriptText_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        complain(file + ": cannot read the script");
        return false;
    }
    return true;
}

// Failure comes in two stages. A bad name or folder is refused at once through the return value,
// while a failed write is learned later in the callback, which counts it for afterFrame() to turn
// into the exit code.
bool GameContent::takePicture(const std::string& file, std::string* why) {
    if (!isPictureName(file)) {
        if (why)
            *why = file + " is not a .png or .jpg file";
        return false;
    }
    const fs::path folder = fs::path(file).parent_path();
    // An empty parent means a bare file name in the working folder, which needs no check.
    if (!folder.empty() && !fs::is_directory(folder)) {
        if (why)
            *why = "the folder " + folder.string() + " does not exist";
        return false;
    }
    if (!platform_.capture)
        return false;
    // The callback holds the counter and not this object, so it stays valid even if it is called
    // after this object is gone.
    std::shared_ptr<int> failures = failedPictures_;
    return platform_.capture(file, why, [failures, file](bool written) {
        if (!written) {
            ++*failures;
            complain("dentist: the picture " + file + " was not written");
        }
    });
}

bool GameContent::startRecording(long seed) {
    recorder_ = std::make_unique<InputRecorder>(seed);
    // Writes the recording once before any input. The append mode below then tests that the file
    // can be written without wiping what was just saved.
    saveRecording();
    if (!std::ofstream(options_.record, std::ios::app)) {
        complain(options_.record + ": cannot write the recording");
        return false;
    }
    engine::EventDispatcher& events = *engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    // Claims every touch without swallowing it, only to be told where it ends.
    touches->onTouchBegan = [this](engine::Touch* touch) {
        recorder_->touchBegan(touch->getLocation());
        return true;
    };
    touches->onTouchEnded = [this](engine::Touch* touch) {
        recorder_->touchEnded(touch->getLocation());
        saveRecording();
    };
    events.addEventListenerWithFixedPriority(touches, kRecorderPriority);
    // Kept so that stop() can unregister the listener, whose lambdas use this object and its
    // recorder.
    touchListener_ = touches;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key) {
        // Back is recorded on release and other keys are not recorded at all.
        if (key == engine::KeyCode::Back) {
            recorder_->backPressed();
            saveRecording();
        }
    };
    events.addEventListenerWithFixedPriority(keys, kRecorderPriority);
    keyListener_ = keys;
    return true;
}

// Written whole after every recorded input, so a run that is cut short keeps what was played.
void GameContent::saveRecording() {
    // Without a recorder this does nothing, which lets stop() call it in each mode.
    if (!recorder_)
        return;
    std::ofstream out(options_.record, std::ios::binary | std::ios::trunc);
    out << recorder_->script();
    if (!out)
        engine::log("dentist: cannot write the recording %s", options_.record.c_str());
}

// The order matters: the script is checked before any folder is touched, the writable path is set
// before the log opens in it, and the host is made before the game launches. False means that the
// run could not be set up.
bool GameContent::start(const Platform& platform) {
    platform_ = platform;
    if (!options_.script.empty()) {
        if (!readScript())
            return false;
        std::string error;
        // This runner only checks the text and is thrown away; the one that plays is loaded after
        // the launch.
        if (!ScriptRunner().load(scriptText_, &error)) {  // a malformed line plays nothing
            complain(located(options_.script, error));
            return false;
        }
    }
    if (!prepareDataDir())
        return false;
    openLogFile();
    std::string language = options_.language;
    if (language.empty())
        language = languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    engine::Device::setLanguageOverride(language);
    language_ = language;

    // The gallery launches the game itself for each entry, so the recording, script, monkey and
    // bot set up below do not apply to it.
    if (!options_.gallery.empty())
        return startGallery();
    if (!makeHost())
        return false;

    GameApp::LaunchOptions launch;
    // A seed from the options comes first, then one named in the script, then the clock if the run
    // is recorded or played by the monkey. Otherwise it stays unset. The recorder and the monkey
    // dereference it below without a test, so those two modes must leave here with a value.
    launch.seed = options_.seed;
    if (!launch.seed && !scriptText_.empty())
        launch.seed = ScriptRunner::readSeed(scriptText_);
    if (!launch.seed && (!options_.record.empty() || options_.monkey))
        launch.seed = static_cast<long>(std::time(nullptr));  // the recording must name it
    // Played runs repeat only on the content they were made with: no update from the server.
    launch.contentUpdate = options_.script.empty() && !options_.autoplay && !options_.monkey;
    if (options_.updateServer)
        Upgrade::setServer(*options_.updateServer);
    if (options_.ads)
        launch.houseAdsNetwork = true;
    GameApp::getInstance()->applicationDidFinishLaunching(launch);
    launched_ = true;

    const std::string& name = VyBaseManagement::getInstance()->getAppName();
    if (platform_.setTitle)
        platform_.setTitle(name.empty() ? "Dentist" : name);

    overlay_ = host::DesktopHostOverlay::create(*host_, *videos_);
    coverProbe();

    // The listeners are added after the launch, once the game is up.
    if (!options_.record.empty() && !startRecording(*launch.seed))
        return false;

    if (!options_.script.empty()) {
        script_ = std::make_unique<ScriptRunner>();
        std::string error;
        if (!script_->load(scriptText_, &error)) {
            complain(located(options_.script, error));
            return false;
        }
        script_->setShotHandler([this](const std::string& file, std::string* why) { return takePicture(file, why); });
        script_->setEcho([](const std::string& line) { say("script: " + line); });
    }
    if (options_.monkey) {
        monkeySeed_ = *launch.seed;
        Monkey::Options monkey;
        monkey.seed = monkeySeed_;
        // The cap keeps the count within an int: 5000000000 becomes 1073741824.
        monkey.events = static_cast<int>(std::min<long>(options_.monkey, 1L << 30));
        monkeyReplay_ = (fs::path(engine::FileUtils::getInstance().getWritablePath()) /
                         ("monkey-replay-" + std::to_string(monkeySeed_) + ".txt"))
                            .string();
        monkey.replayFile = monkeyReplay_;
        // The monkey passes this fixed step to each frame, so game time does not depend on how
        // fast the frames run.
        const float frame = static_cast<float>(engine::Director::getInstance()->getAnimationInterval());
        monkey_ = std::make_unique<Monkey>(
            monkey, [frame] { engine::Director::getInstance()->mainLoop(frame); }, [this] { relaunchGame(); });
        monkey_->setEcho(say);
        monkey_->installCrashHandler();
    }
    if (options_.autoplay) {
        bot_ = std::make_unique<Autoplay>(options_.autoplayPack ? Autoplay::packSteps() : Autoplay::standardSteps());
        bot_->setEcho(say);
        // A player closes the interstitial with a tap and sits through a video.
        bot_->setInterruptionHandler([this]() -> std::string {
            // The video is tested first, and while one plays nothing is tapped. A shown
            // interstitial gets a tap in the middle of the visible area, at (320, 480) for 640 by
            // 960. An empty answer means that neither is up.
            if (videos_->getPlaying() != host::DesktopVideoPlugin::Network::None)
                return "watching a video";
            if (!host_->isInterstitialShown())
                return "";
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            GameProbe::tapAt({visible.width / 2, visible.height / 2});
            return "closed an interstitial";
        });
        if (!options_.screenshots.empty()) {
            std::error_code error;
            fs::create_directories(options_.screenshots, error);
            if (error || !fs::is_directory(options_.screenshots)) {
                complain("dentist: cannot make the folder " + options_.screenshots + ": " + error.message());
                return false;
            }
            bot_->setShotHandler([this](const std::string& file, std::string* why) { return takePicture(file, why); },
                                 options_.screenshots);
        }
    }
    return true;
}

// Scripts and the bot see what a player sees: a tap by name under the host's overlay fails.
void GameContent::coverProbe() {
    // The pointers are tested on each call because the host and its videos come and go with
    // gallery entries.
    GameProbe::setHostCover([this]() -> std::string {
        if (videos_ && videos_->getPlaying() != host::DesktopVideoPlugin::Network::None)
            return "the rewarded video";
        if (host_ && host_->isInterstitialShown())
            return "the interstitial advertisement";
        return "";
    });
}

bool GameContent::makeHost() {
    host_ = std::make_unique<host::DesktopHost>();  // reads its settings from the data folder
    for (const std::string& setting : options_.online) {
        // Settings are applied before the host is registered, so a malformed one ends the setup
        // with the global host untouched.
        if (!host_->applyOnlineOption(setting)) {
            complain("dentist: --online " + setting + " is not KEY=VALUE");
            return false;
        }
    }
    videos_ = std::make_unique<host::DesktopVideoPlugin>(*host_);
    host::HostServices* host = host::setHost(host_.get());
    host::VideoPlugin* videos = host::setVideoPlugin(videos_.get());
    // Only the first pair is remembered until dropHost() puts it back. Without the flag, a second
    // call in between would store our own host as the previous one.
    if (!previousHostKept_) {
        previousHost_ = host;
        previousVideos_ = videos;
        previousHostKept_ = true;
    }
    return true;
}

// Undoes makeHost() from the outside in: the cover and the overlay stop using the host, the
// earlier pair is registered again, and only then are our objects freed. The videos were built on
// the host, so they go before it. It may be called when no host was made, as happens before the
// first gallery entry.
void GameContent::dropHost() {
    GameProbe::setHostCover(nullptr);
    if (overlay_.get())
        overlay_->removeFromParent();
    overlay_.reset();
    if (previousHostKept_) {
        host::setVideoPlugin(previousVideos_);
        host::setHost(previousHost_);
        previousHostKept_ = false;
    }
    videos_.reset();
    host_.reset();
}

// Every entry of the list gets a fresh install (its own empty folder under the data folder's
// "gallery"), plays its commands and leaves one picture; a failing entry is reported and the
// walk goes on with the next.
bool GameContent::startGallery() {
    std::string error;
    if (!readGalleryFile(options_.gallery, gallery_, &error)) {
        complain(located(options_.gallery, error));
        return false;
    }
    if (gallery_.empty()) {
        complain(options_.gallery + ": the list has no entries");
        return false;
    }
    if (options_.galleryParts > 1) {
        std::vector<GalleryEntry> part;
        // Entries are dealt out in turn, counting from 0: with 7 entries and 3 parts, part 1 takes
        // entries 1 and 4, and part 0 takes 0, 3 and 6.
        for (std::size_t i = 0; i < gallery_.size(); ++i)
            if (static_cast<int>(i % static_cast<std::size_t>(options_.galleryParts)) == options_.galleryPart)
                part.push_back(gallery_[i]);
        gallery_ = std::move(part);
        if (gallery_.empty()) {
            done_ = true;  // a part beyond the list's length: nothing to picture
            return true;
        }
    }
    std::error_code failure;
    fs::create_directories(options_.screenshots, failure);
    if (failure || !fs::is_directory(options_.screenshots)) {
        complain("dentist: cannot make the folder " + options_.screenshots + ": " + failure.message());
        return false;
    }
    // Fixed now, because each entry moves the writable path into its own folder and a path worked
    // out later would nest inside that one.
    galleryData_ = (fs::path(engine::FileUtils::getInstance().getWritablePath()) / "gallery").string();
    if (options_.seed)
        gallerySeed_ = *options_.seed;
    return beginGalleryEntry();
}

// The previous game terminates while its host still exists, and only then is the host dropped. The
// writable path must change before makeHost(), since the new host reads its settings from there.
bool GameContent::beginGalleryEntry() {
    if (launched_) {
        GameApp::getInstance()->applicationWillTerminate();
        launched_ = false;
    }
    dropHost();
    const GalleryEntry& entry = gallery_[galleryNext_];
    const fs::path folder = fs::path(galleryData_) / std::to_string(galleryNext_);
    std::error_code failure;
    fs::remove_all(folder, failure);  // our own scratch from an earlier walk
    fs::create_directories(folder, failure);
    if (failure) {
        complain("dentist: cannot make the folder " + folder.string() + ": " + failure.message());
        return false;
    }
    engine::FileUtils::getInstance().setWritablePath(folder.string());
    if (!makeHost())
        return false;
    GameApp::LaunchOptions launch;
    // Each entry starts from the same seed, so its place in the list does not change the seed it
    // plays with.
    launch.seed = gallerySeed_;
    launch.contentUpdate = false;
    GameApp::getInstance()->applicationDidFinishLaunching(launch);
    launched_ = true;
    overlay_ = host::DesktopHostOverlay::create(*host_, *videos_);
    coverProbe();
    script_ = std::make_unique<ScriptRunner>();
    std::string error;
    script_->load(entry.script(), &error);  // checked when the list was read
    script_->setShotHandler([this](const std::string& file, std::string* why) { return takePicture(file, why); });
    return true;
}

// An entry takes several calls: the script advances until it is through, then the picture is asked
// for, and the next call moves on. That extra call leaves the frame in between for the capture. A
// failed script or a refused picture moves on at once.
void GameContent::stepGallery() {
    const GalleryEntry& entry = gallery_[galleryNext_];
    if (!galleryShooting_) {
        if (script_->advance())
            return;
        if (script_->failed()) {
            ++galleryFailures_;
            complain(located(options_.gallery, entry.explain(script_->failure())));
        } else {
            // The name carries entry, language and frame size, so walks in different languages or
            // sizes can share a folder: "menu" in "en" at 640 by 960 gives "menu-en-640x960.png".
            const engine::Size frame = engine::Director::getInstance()->getFrameSize();
            const std::string file = (fs::path(options_.screenshots) /
                                      (entry.name + "-" + language_ + "-" +
                                       std::to_string(static_cast<int>(frame.width)) + "x" +
                                       std::to_string(static_cast<int>(frame.height)) + ".png"))
                                         .string();
            std::string why;
            if (takePicture(file, &why)) {
                say("gallery: " + entry.name);
                galleryShooting_ = true;  // drawn and written in this frame
                return;
            }
            ++galleryFailures_;
            complain("dentist: gallery " + entry.name + ": no picture: " + why);
        }
    }
    galleryShooting_ = false;
    // The index moves first, so beginGalleryEntry() already sees the next entry. Failures are only
    // counted during the walk and become the exit code here, at its end.
    if (++galleryNext_ >= gallery_.size() || !beginGalleryEntry()) {
        if (galleryFailures_ > 0)
            exitCode_ = 1;
        done_ = true;
    }
}

void GameContent::beforeFrame() {
    engine::Director* director = engine::Director::getInstance();
    // The running scene can change between frames, so the overlay is attached to the present one
    // each time, even when the run is done.
    if (overlay_.get())
        overlay_->attachTo(director->getRunningScene());
    if (done_)
        return;
    if (!gallery_.empty()) {
        stepGallery();
        // The step may have launched a new game with a new overlay, which has to be on the new
        // scene before this frame is drawn.
        if (overlay_.get())
            overlay_->attachTo(director->getRunningScene());
        return;
    }
    if (monkey_) {
        playMonkey();
        return;
    }
    // A false advance() means either finished or failed, so failed() has to tell them apart. There
    // is no return here: a script and the bot can both advance in the same frame.
    if (script_ && !script_->advance()) {
        if (script_->failed())
            fail(located(options_.script, script_->failure()));
        else
            done_ = true;  // after this frame, which draws a last picture the script asked for
    }
    if (bot_ && !bot_->advance()) {
        if (bot_->failed())
            fail("dentist: autoplay stopped at " + bot_->failure());
        else
            done_ = true;
    }
}

// A picture that could not be written does not cut the run short; it only changes the exit code.
bool GameContent::afterFrame() {
    if (*failedPictures_ > 0)
        exitCode_ = 1;
    return !done_;
}

// The whole run in one go: the monkey steps the frames itself, drawing none.
void GameContent::playMonkey() {
    const Monkey::Outcome outcome = monkey_->run();
    std::string screens;
    for (const std::string& name : monkey_->reached())
        screens += " " + name;
    say("monkey: seed " + std::to_string(monkeySeed_) + ", " + std::to_string(monkey_->eventsPlayed()) +
        " events, reached" + screens);
    // On a fault fail() sets the exit code and names the replay file that leads back to it.
    if (outcome != Monkey::Outcome::Finished)
        fail("dentist: monkey fault: " + monkey_->fault() + "; the replay script is " + monkeyReplay_);
    done_ = true;
}

void GameContent::relaunchGame() {
    engine::Director* director = engine::Director::getInstance();
    // The frame size is read before the game terminates and set again before the launch, so the
    // new game gets the same screen. Seed and content update also match the monkey's first launch.
    const engine::Size frame = director->getFrameSize();
    GameApp::getInstance()->applicationWillTerminate();
    director->setFrameSize(frame);
    GameApp::LaunchOptions launch;
    launch.seed = monkeySeed_;
    launch.contentUpdate = false;
    GameApp::getInstance()->applicationDidFinishLaunching(launch);
}

void GameContent::background(bool minimised) {
    // Repeated notices are dropped, so the game sees background and foreground strictly in turn,
    // and none before it is launched.
    if (minimised == minimised_ || !launched_)
        return;
    minimised_ = minimised;
    if (minimised)
        GameApp::getInstance()->applicationDidEnterBackground();
    else
        GameApp::getInstance()->applicationWillEnterForeground();
}

// Handles a game that ended by itself. That is a failure only if a gallery entry, a script or the
// bot still had something to do; a game played by hand may end at any time.
void GameContent::ending() {
    if (done_)
        return;
    if (!gallery_.empty()) {
        fail(located(options_.gallery, gallery_[galleryNext_].explain("the game ended before the picture")));
        return;
    }
    if (bot_)
        bot_->advance();  // its last step may be waiting for just this
    if (script_ && !script_->finished())
        fail(options_.script + ": the game ended before the end of the script");
    else if (bot_ && !bot_->finished())
        fail("dentist: the game ended before the bot was done");
}

// Makes the same checks as ending() for a loop that was stopped, but gives the bot no last step.
void GameContent::loopEnded() {
    if (done_)
        return;
    if (!gallery_.empty()) {
        fail(options_.gallery + ": the run stopped at " + gallery_[galleryNext_].name);
        return;
    }
    if (script_ && !script_->finished())
        fail(options_.script + ": the run stopped before the end of the script");
    else if (bot_ && !bot_->finished())
        fail("dentist: the run stopped before the bot was done");
}

void GameContent::stop() {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher& events = *director->getEventDispatcher();
    // The listeners go first, because their lambdas use the recorder that is freed below.
    for (engine::Retained<engine::EventListener>* listener : {&touchListener_, &keyListener_}) {
        if (listener->get())
            events.removeEventListener(listener->get());
        listener->reset();
    }
    saveRecording();
    recorder_.reset();
    script_.reset();
    bot_.reset();
    monkey_.reset();
    if (overlay_.get())
        overlay_->removeFromParent();
    overlay_.reset();
    // A launched game is shut down through its own termination. If none was launched, the director
    // is reset and the key-value store flushed and closed here instead.
    if (launched_) {
        GameApp::getInstance()->applicationWillTerminate();
    } else {
        director->reset();
        engine::KeyValueStore::getInstance().flush();
        engine::KeyValueStore::getInstance().close();
    }
    // Dropped only after the game has terminated, so the game keeps its host to the last.
    dropHost();
    launched_ = false;
    // The path is empty unless a gallery was started. The folder is deleted last, when the game
    // that wrote into it has ended.
    if (!galleryData_.empty()) {
        std::error_code ignored;
        fs::remove_all(galleryData_, ignored);
    }
}

}  // namespace desktop
