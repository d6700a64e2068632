#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
class Widget;
}

// A seeded random player: taps and drags at random points and on random reachable widgets
// (buttons most often; the open mini-game pack's own buttons), presses back, sends the app to the background and back, and tilts the
// device, with random waits of 0 to 2 s of game time between events. It stops at the first
// fault: a log line that reads as an error, a crash (a signal), or a stuck game (no touch
// handled for a while although widgets are up). The last events are kept as a script that
// ScriptRunner replays. The same seed on the same game plays the same run. Main thread only.
class Monkey {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kMaxWaitFrames = 120;

    struct Options {
        long seed = 1;
        int events = 1000;
        double stuckSeconds = 60;    // of game time with no touch handled while widgets are up
        std::size_t keptEvents = 50;  // how many of the last events the replay holds
        std::string replayFile;       // written on a fault (and by the crash handler); "" = none
        // How often each kind of event comes: taps on widgets (buttons four times as often as
        // other widgets), taps on points, drags from widgets, drags from points, back,
        // background and back, tilt, and a door past long play (below).
        std::array<int, 8> weights = {44, 12, 8, 5, 15, 8, 8, 2};
        // Log lines containing any of these (case-insensitive) are faults.
        std::vector<std::string> faultWords = {"can't find", "not find", "err!", "error", "no node", "failed",
                                               "refused", "released more often"};
        // Log lines containing any of these are never faults (checked first).
        std::vector<std::string> allowedWords = {};
    };

    // A crash never returns: the crash handler writes the replay as the process dies.
    enum class Outcome { Finished, ErrorLog, Stuck };

    // `frame` runs one frame of 1/60 s; `relaunch` starts the game again after the player
    // confirmed leaving it (none: the run ends there).
    Monkey(Options options, std::function<void()> frame, std::function<void()> relaunch = {});
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Writes the replay file when the process dies of a signal (segmentation fault, abort,
    // ...), then lets the previous handler run. Undone by the destructor.
    void installCrashHandler();

    Outcome run();  // every event, or up to the first fault
    Outcome outcome() const { return outcome_; }
    // One event and its wait; false once a fault has stopped the run, or the game ended with
    // nobody to launch it again.
    bool playOne();

    int eventsPlayed() const { return played_; }
    const std::string& fault() const { return fault_; }  // "" while none
    // Screens, dialogs and mini-games reached, by class, in the order first seen.
    const std::vector<std::string>& reached() const { return reachedOrder_; }
    // The seed, the fault and the kept events as a script for ScriptRunner.
    std::string replayScript() const;
    // Where progress lines go (a screen reached, the fault); nothing by default.
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

private:
    struct LogLines;

    void stepFrames(int count);
    void note(const std::string& line);  // one event line for the replay
    void noteScreens();
    void reach(const std::string& name);  // a screen, dialog or mini-game seen up
    bool checkFaults();  // false after recording a fault
    void stop(Outcome outcome, const std::string& why);
    void publishReplay();

    void tapWidget();
    engine::Widget* pickWidget();  // a reachable widget, weighted; nullptr when none
    void tapNode(const engine::Node* node, const std::string& name);
    void tapPoint();
    void dragFrom(const engine::Vec2& from, const std::string& what);
    void pressBack();
    void visitBackground();
    void tilt();
    // What a random player would need hours of treatment for, as the script command `open`
    // does it: on the patient selection the treatment of any patient (the later ones unlock
    // only when the earlier are treated), on the treatment now and then its end (every care
    // item done, the result screen) or the germ hunt or the microscope over it. Elsewhere a
    // tap on a widget.
    void openDoor();

    engine::Vec2 randomPoint();
    int randomInt(int low, int high);  // both included

    Options options_;
    std::function<void()> frame_;
    std::function<void()> relaunch_;
    std::function<void(const std::string&)> echo_;
    std::mt19937_64 random_;
    int played_ = 0;
    Outcome outcome_ = Outcome::Finished;
    std::string fault_;
    std::deque<std::string> kept_;  // events, each one or more script lines
    std::set<std::string> reachedSet_;
    std::vector<std::string> reachedOrder_;
    unsigned long handledTouches_ = 0;
    double lastHandledTime_ = 0;
    int relaunches_ = 0;
    std::shared_ptr<LogLines> log_;
    int logSink_ = 0;
    bool crashHandler_ = false;
};
