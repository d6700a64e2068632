// The real game run headless for the robustness checks, as its own process:
//   robust_game monkey EVENTS SEED REPLAY_FILE   the seeded random player; exit 1 on a fault
//                                                (MONKEY_DEEP=1: fewer back presses, more drags)
//   robust_game store DATA_DIR                   plays the progress changes on DATA_DIR and
//                                                reports each one once the store has it
// The store mode prints "doing KEY VALUE" before a change and "done KEY VALUE" once the
// store's write has returned, then "flow done", then keeps switching the music until killed.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/play/Monkey.h"
#include "game/data/TRTeethData.h"
#include "game/data/TRUserData.h"
#include "host/testing/FakeHost.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void frame() { engine::Director::getInstance()->mainLoop(kFrame); }

int runMonkey(int events, long seed, const std::string& replayFile) {
    gametest::GameOptions options;
    options.seed = seed;
    options.draw = false;  // logic only: the monkey needs speed, not pictures
    // Every online feature on, so that its screens are played too.
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    engine::setLogToStderr(false);
    gametest::HeadlessGame game(options);

    Monkey::Options monkeyOptions;
    monkeyOptions.seed = seed;
    monkeyOptions.events = events;
    monkeyOptions.replayFile = replayFile;
    if (const char* deep = std::getenv("MONKEY_DEEP"); deep && *deep == '1')
        monkeyOptions.weights = {40, 8, 40, 6, 2, 2, 2};  // stays longer on a screen, drags more
    Monkey monkey(monkeyOptions, [&game] { game.frames(1); }, [&game] { game.restart(); });
    monkey.setEcho([](const std::string& line) { std::printf("%s\n", line.c_str()); });
    monkey.installCrashHandler();
    // A progress line now and then, with what is alive: a count that keeps growing is a leak.
    while (monkey.eventsPlayed() < events && monkey.playOne())
        if (monkey.eventsPlayed() % 1000 == 0)
            std::printf("monkey: event %d on %s, %zu listed layers, %zu live objects\n", monkey.eventsPlayed(),
                        GameProbe::currentScreen().c_str(), GameProbe::listedLayers().size(), engine::Ref::liveCount());
    const Monkey::Outcome outcome = monkey.outcome();

    std::string screens;
    for (const std::string& name : monkey.reached())
        screens += " " + name;
    std::printf("monkey: seed %ld, %d events, reached%s\n", seed, monkey.eventsPlayed(), screens.c_str());
    if (outcome == Monkey::Outcome::Finished)
        return 0;
    std::printf("monkey: FAULT %s; replay written to %s\n", monkey.fault().c_str(), replayFile.c_str());
    return 1;
}

// ---- store mode ----------------------------------------------------------------------------

struct Reporter {
    void line(const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);  // the parent may kill us any moment after
    }
};

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// Steps frames until `ready` holds, at most `seconds` of game time.
bool stepUntil(const std::function<bool()>& ready, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (ready())
            return true;
        frame();
    }
    return ready();
}

bool onScreen(const char* name) { return GameProbe::currentScreen() == name; }

int runStore(const std::string& dataDir) {
    host::FakeHost host;
    host::setHost(&host);
    engine::setLogToStderr(false);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setResourceRoot(DENTIST_RESOURCES_DIR);
    files.setWritablePath(dataDir);
    files.purgeCachedEntries();
    engine::Device::setLanguageOverride("en");
    engine::Device::setExternalOpenEnabled(false);
    engine::Audio::install(nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize({640, 960});
    director->setRenderer(nullptr);
    director->setDrawEveryFrame(false);
    GameApp::LaunchOptions launch;
    launch.seed = 7;
    launch.contentUpdate = false;
    GameApp::getInstance()->applicationDidFinishLaunching(launch);

    Reporter report;
    auto fail = [&report](const std::string& why) {
        report.line("failed " + why);
        return 2;
    };
    if (!stepUntil([] { return onScreen("UIHead") && GameProbe::findTapTarget("Button_Start"); }, 10))
        return fail("no main menu");

    auto switchMusic = [&]() -> bool {
        const int before = store().getIntegerForKey("MusicOption", 1);
        const std::string after = before == 0 ? "1" : "0";
        if (!stepUntil([] { return GameProbe::findTapTarget("Button_Music") != nullptr; }, 3))
            return false;
        report.line("doing MusicOption " + after);
        GameProbe::tap("Button_Music");
        if (!stepUntil([before] { return store().getIntegerForKey("MusicOption", 1) != before; }, 3))
            return false;
        report.line("done MusicOption " + after);
        return true;
    };
    if (!switchMusic())
        return fail("music switch");

    GameProbe::tap("Button_Start");
    if (!stepUntil([] { return onScreen("UISelRole") && GameProbe::findTapTarget("Panel_Lock"); }, 5))
        return fail("no patient selection");
    const int gold = store().getIntegerForKey("Gold", 0);
    report.line("doing Kaola 1");
    GameProbe::tap("Panel_Lock");
    if (store().getIntegerForKey("Kaola", 0) != 1)
        return fail("the koala was not bought");
    report.line("done Kaola 1");
    report.line("done Gold " + std::to_string(gold - 900));

    if (!stepUntil([] { return GameProbe::findTapTarget("Img_Stage_1") != nullptr; }, 3))
        return fail("no first stage");
    GameProbe::tap("Img_Stage_1");
    if (!stepUntil([] { return onScreen("UITeeth"); }, 10))
        return fail("no treatment scene");
    // The treated state, written by the scene as its result screen comes up.
    const int role = TRTeethData::getInstance()->getRoleResIndex();
    const std::string key = "ColumnName_Stage" + std::to_string(role);
    report.line("doing " + key + " true");
    std::string why;
    if (!GameProbe::openDialog("UIResult", &why) || !GameProbe::isDialogUp("UIResult"))
        return fail("no result screen: " + why);
    report.line("done " + key + " true");
    report.line("flow done");

    // Back to the menu and keep switching the music, so that later kills land on writes too.
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    for (;;) {
        if (!switchMusic())
            return fail("music switch in the loop");
        stepUntil([] { return false; }, 0.2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "monkey" && argc == 5)
        return runMonkey(std::atoi(argv[2]), std::atol(argv[3]), argv[4]);
    if (mode == "store" && argc == 3)
        return runStore(argv[2]);
    std::fprintf(stderr, "usage: %s monkey EVENTS SEED REPLAY_FILE | store DATA_DIR\n", argv[0]);
    return 64;
}
