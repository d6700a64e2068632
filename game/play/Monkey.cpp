/*
 * Plays seeded random events against the game and stops at the first fault. run repeats playOne,
 * which draws an event by weight, notes its script lines before playing it, checks for faults and
 * then waits a random number of frames. Log lines reach checkFaults through a locked list filled
 * by a log sink, and the same check watches the handled-touch count for a stuck game. The noted
 * lines form the replay, which publishReplay copies into fixed buffers for the crash handler to
 * write out.
 */
#include "game/play/Monkey.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/play/ScriptRunner.h"
#include "game/treatment/UITeeth.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// ---- crash handler: everything it touches is fixed storage, written before the signal -----

constexpr std::size_t kReplayCapacity = 64 * 1024;
constexpr std::size_t kPathCapacity = 4096;
// One buffer is published while the other is filled, so a signal in the middle of an update still
// finds a complete script.
char replayBuffers[2][kReplayCapacity];
std::size_t replayLengths[2] = {0, 0};
// Index of the buffer the handler may read; -1 means nothing is published, and the handler then
// writes no file.
std::atomic<int> publishedBuffer{-1};
char replayPath[kPathCapacity];
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
struct sigaction previousActions[sizeof(kCrashSignals) / sizeof(kCrashSignals[0])];

// write may take only part of the data, so the loop carries on from where it stopped. On an error
// or a zero result it gives up, because the handler has nobody to report to.
void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Keeps to system calls and fixed storage: the heap or stdio may be locked or damaged at the
// moment of the crash, and using them here could hang the process before the replay is written.
extern "C" void onCrashSignal(int signal, siginfo_t* info, void*) {
    const int buffer = publishedBuffer.load();
    if (buffer >= 0 && replayPath[0]) {
        const int fd = ::open(replayPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            static const char header[] = "# monkey: the game crashed with a signal\n";
            writeAll(fd, header, sizeof(header) - 1);
            writeAll(fd, replayBuffers[buffer], replayLengths[buffer]);
            ::close(fd);
        }
        static const char told[] = "monkey: crashed; the replay is in ";
        writeAll(2, told, sizeof(told) - 1);
        writeAll(2, replayPath, std::strlen(replayPath));
        writeAll(2, "\n", 1);
    }
    // Hand the signal on: a fault re-runs the faulting instruction under the old handler, so
    // that a sanitizer still reports where it happened; a sent or raised signal is raised again.
    for (std::size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        if (kCrashSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    // A si_code of zero or less marks a signal that was sent rather than caused by an instruction.
    // Returning would not bring it back, so it is raised under the action just restored.
    if (signal == SIGABRT || !info || info->si_code <= 0)
        raise(signal);
}

// The parameter is an unsigned char because tolower is undefined for negative values, which bytes
// above 127 give where char is signed.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One decimal loses nothing for events: points are rounded to whole numbers and tilts to tenths
// before they are noted, so the script holds the values that were played.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A wait the script runner ends after exactly `frames` frames: truncated, never rounded up.
std::string waitLine(int frames) {
    // One frame is 16.67 ms, floored to 16 and written as 0.016. Written as 0.017 it would be
    // longer than a frame, and the replay would run a second one.
    const double seconds = std::floor(frames * (1000.0 / 60.0)) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof(text), "wait %.3f", seconds);
    return text;
}

}  // namespace

// Owned jointly by the monkey and its log sink, so the list lives as long as either of them does.
struct Monkey::LogLines {
    std::mutex mutex;  // the HTTP thread may log
    std::vector<std::string> lines;
};

// options_ is declared before random_ and so is already filled when the generator takes its seed
// from it.
Monkey::Monkey(Options options, std::function<void()> frame, std::function<void()> relaunch)
    : options_(std::move(options)),
      frame_(std::move(frame)),
      relaunch_(std::move(relaunch)),
      random_(static_cast<std::uint64_t>(options_.seed)),
      log_(std::make_shared<LogLines>()) {
    // Both word lists are lowered once here, because checkFaults compares them with lowered log
    // lines.
    for (std::string& word : options_.faultWords)
        word = lowered(word);
    for (std::string& word : options_.allowedWords)
        word = lowered(word);
    // The sink captures the shared list and not this. It may run on another thread, so it only
    // appends under the lock and leaves the judging to checkFaults.
    logSink_ = engine::addLogSink([lines = log_](const std::string& line) {
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->lines.push_back(line);
    });
    engine::Director* director = engine::Director::getInstance();
    // Baseline for the stuck check: touches handled before the run do not count as progress.
    handledTouches_ = director->getEventDispatcher()->getHandledTouchCount();
    lastHandledTime_ = director->getGameTime();
    publishReplay();
}

Monkey::~Monkey() {
    engine::removeLogSink(logSink_);
    if (crashHandler_) {
        // Only an installed handler has filled previousActions, so the old actions are put back in
        // that case alone.
        for (std::size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
            sigaction(kCrashSignals[i], &previousActions[i], nullptr);
        publishedBuffer = -1;
    }
}

// Installing twice would store this handler as its own previous action, and a crash would then
// come back to it instead of being handed on. The path must fit its fixed array together with the
// closing zero, so at most 4095 characters are accepted.
void Monkey::installCrashHandler() {
    if (crashHandler_ || options_.replayFile.empty() || options_.replayFile.size() >= kPathCapacity)
        return;
    std::memcpy(replayPath, options_.replayFile.c_str(), options_.replayFile.size() + 1);
    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO supplies the info argument the handler inspects. SA_NODEFER leaves the signal
    // unblocked while the handler runs, so its raise is delivered at once.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    for (std::size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        sigaction(kCrashSignals[i], &action, &previousActions[i]);
    // Set before publishing, since publishReplay returns early without it.
    crashHandler_ = true;
    publishReplay();
}

Monkey::Outcome Monkey::run() {
    while (played_ < options_.events && playOne()) {
    }
    return outcome_;
}

int Monkey::randomInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

engine::Vec2 Monkey::randomPoint() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    // Braces evaluate left to right, so x is drawn before y and a seed gives the same points each
    // time. Whole numbers let the script repeat the point exactly.
    return {std::round(origin.x + std::uniform_real_distribution<float>(0, size.width)(random_)),
            std::round(origin.y + std::uniform_real_distribution<float>(0, size.height)(random_))};
}

bool Monkey::playOne() {
    if (!fault_.empty())
        return false;
    engine::Director* director = engine::Director::getInstance();
    if (director->isEnding()) {
        // The player confirmed leaving: start the game again, as a child would.
        if (!relaunch_) {
            if (echo_)
                echo_("monkey: the game ended");
            return false;
        }
        relaunch_();
        ++relaunches_;
        // Added directly and not through note: a comment starts no event, so there is nothing to
        // trim, and the next event's note publishes it.
        kept_.push_back("# the game ended and was launched again");
        // Count and time are read afresh, so the stuck check measures from the new launch.
        handledTouches_ = director->getEventDispatcher()->getHandledTouchCount();
        lastHandledTime_ = director->getGameTime();
    }
    ++played_;

    // The number drawn is the position in options_.weights, so the cases below must keep that
    // order. Weights are relative: the defaults add up to 102, and a widget tap comes 44 times in
    // 102.
    std::discrete_distribution<int> kind(options_.weights.begin(), options_.weights.end());
    switch (kind(random_)) {
    case 0: tapWidget(); break;
    case 1: tapPoint(); break;
    case 2: {
        engine::Widget* widget = pickWidget();
        if (!widget) {
            tapPoint();
            break;
        }
        dragFrom(GameProbe::centreOf(widget), widget->getName());
        break;
    }
    case 3: dragFrom(randomPoint(), ""); break;
    case 4:
        // The treatment takes many steps before its dialogs come up: there the back key,
        // which leaves it, comes a quarter as often (a tap on a widget instead).
        if (GameProbe::currentScreen() == "UITeeth" && GameProbe::packPart().empty() && randomInt(1, 4) != 1)
            tapWidget();
        else
            pressBack();
        break;
    case 5: visitBackground(); break;
    case 6: tilt(); break;
    default: openDoor(); break;
    }
    if (!checkFaults())
        return false;

    // The wait is noted before its frames run, so a crash during it shows up in the replay.
    const int waitFrames = randomInt(0, kMaxWaitFrames);
    if (waitFrames > 0)
        note(waitLine(waitFrames));
    // Frames run one at a time so that a fault stops the run in the frame where it appears. If the
    // game ends during the wait, the rest is skipped and the next playOne deals with the ending.
    for (int frame = 0; frame < waitFrames; ++frame) {
        stepFrames(1);
        if (!checkFaults())
            return false;
        if (director->isEnding())
            break;
    }
    noteScreens();
    publishReplay();
    return fault_.empty();
}

void Monkey::stepFrames(int count) {
    for (int i = 0; i < count; ++i)
        frame_();
    // Checked every frame: a mini-game's game-over screen may be up for a moment only.
    reach(GameProbe::currentScreen());
    reach(GameProbe::packPart());
}

// Complements the check in stepFrames, which sees only the current screen and the pack's front
// part: here the other listed layers are gathered once per event.
void Monkey::noteScreens() {
    for (const std::string& name : GameProbe::listedLayers())
        reach(name);
    // The exit question is a layout of the menu screen, not a layer of its own.
    if (GameProbe::isDialogUp("UIExit"))
        reach("UIExit");
}

// The set tells whether a name is new, and the vector keeps the order of first sight. An empty
// name, as reported when no screen or pack is up, is ignored.
void Monkey::reach(const std::string& name) {
    if (name.empty() || !reachedSet_.insert(name).second)
        return;
    reachedOrder_.push_back(name);
    if (echo_)
        echo_("monkey: reached " + name + " at event " + std::to_string(played_));
}

namespace {

// The first line of an event; waits and the return from the background belong to the event
// before them, and comments to the one after.
bool startsEvent(const std::string& line) {
    // rfind with position 0 tests the start of the line only: "tap 10.0 20.0" starts an event,
    // "wait 0.016" does not.
    return line.rfind("wait ", 0) != 0 && line.rfind("#", 0) != 0 && line != "foreground";
}

bool continuesEvent(const std::string& line) { return line.rfind("wait ", 0) == 0 || line == "foreground"; }

}  // namespace

// Appends a line and trims the history to keptEvents whole events, so the replay never begins with
// a wait left over from a dropped event.
void Monkey::note(const std::string& line) {
    kept_.push_back(line);
    std::size_t events = std::count_if(kept_.begin(), kept_.end(), startsEvent);
    // Drop whole events from the front: up to and including the first event's own lines.
    while (events > options_.keptEvents && !kept_.empty()) {
        // With the limit exceeded by one and "# a", "tap", "wait", "# b", "tap" at the front, the
        // comment goes without being counted, the tap lowers the count, the wait goes with it, and
        // "# b" becomes the new front.
        const bool first = startsEvent(kept_.front());
        kept_.pop_front();
        if (!first)
            continue;
        --events;
        while (!kept_.empty() && continuesEvent(kept_.front()))
            kept_.pop_front();
    }
    publishReplay();  // before the event is played: a crash in it must show it
}

void Monkey::tapWidget() {
    // The open mini-game pack covers every widget: its own buttons are the targets then.
    const std::vector<engine::Node*> packButtons = GameProbe::packButtons();
    if (!packButtons.empty()) {
        engine::Node* button = packButtons[static_cast<std::size_t>(randomInt(0, static_cast<int>(packButtons.size()) - 1))];
        tapNode(button, button->getName());
        return;
    }
    engine::Widget* widget = pickWidget();
    if (!widget) {
        tapPoint();
        return;
    }
    tapNode(widget, widget->getName());
}

engine::Widget* Monkey::pickWidget() {
    const std::vector<engine::Widget*> widgets = GameProbe::reachableWidgets();
    if (widgets.empty())
        return nullptr;
    // Buttons, and the treatment's tools on their bar (what a child picks up and drags onto
    // the teeth), four times as often as other widgets.
    auto* teeth = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
    // On other screens the cast gives null, bar stays null, and only buttons get the higher
    // weight.
    const engine::Node* bar = teeth ? teeth->getPropBar() : nullptr;
    std::vector<double> weights;
    for (engine::Widget* widget : widgets)
        weights.push_back(dynamic_cast<engine::Button*>(widget) || (bar && widget->getParent() == bar) ? 4.0 : 1.0);
    // With one button and four other widgets the weights are 4, 1, 1, 1, 1, so the button is
    // picked half the time.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    return widgets[pick(random_)];
}

// The name goes into the script as a comment only; the tap itself is noted by point, so replaying
// it does not depend on finding the widget by name. The rounded point is both noted and tapped.
void Monkey::tapNode(const engine::Node* node, const std::string& name) {
    const engine::Vec2 centre = GameProbe::centreOf(node);
    const engine::Vec2 point(std::round(centre.x), std::round(centre.y));
    note("# " + name);
    note("tap " + number(point.x) + " " + number(point.y));
    GameProbe::tapAt(point);
}

void Monkey::tapPoint() {
    const engine::Vec2 point = randomPoint();
    note("tap " + number(point.x) + " " + number(point.y));
    GameProbe::tapAt(point);
}

// Runs its own frames, unlike a tap: after each one the finger moves to where the elapsed game
// time puts it on the straight line to a random end point.
void Monkey::dragFrom(const engine::Vec2& start, const std::string& what) {
    // The same motion the script runner plays: press, a move every frame, release at the end.
    const engine::Vec2 from(std::round(start.x), std::round(start.y));
    const engine::Vec2 to = randomPoint();
    if (!what.empty())
        note("# drag " + what);
    note("drag " + number(from.x) + " " + number(from.y) + " " + number(to.x) + " " + number(to.y));
    engine::Director* director = engine::Director::getInstance();
    const double startTime = director->getGameTime();
    GameProbe::touchDown(from);
    // Game time may stand still (a paused engine): the finger lifts after a while anyway.
    const int longest = static_cast<int>(ScriptRunner::kDragSeconds / kFrame) * 4;
    for (int frame = 0;; ++frame) {
        stepFrames(1);
        // Lifts the finger at the end point if the game is ending, or after four times the frames
        // a drag normally needs.
        if (director->isEnding() || frame >= longest) {
            GameProbe::touchUp(to);
            return;
        }
        const double progress = (director->getGameTime() - startTime) / ScriptRunner::kDragSeconds;
        // The small margin keeps a rounding error just below 1 from adding one more frame to the
        // drag.
        if (progress + 1e-6 >= 1) {
            GameProbe::touchUp(to);
            return;
        }
        GameProbe::touchMove(from + (to - from) * static_cast<float>(progress));
        if (!checkFaults())
            return;
    }
}

void Monkey::pressBack() {
    note("back");
    GameProbe::pressBack();
}

// Both lines are noted before either call, so a crash in one of them shows the pair. "foreground"
// counts as part of the event before it, so trimming drops the two together.
void Monkey::visitBackground() {
    note("background");
    note("foreground");
    GameApp::getInstance()->applicationDidEnterBackground();
    GameApp::getInstance()->applicationWillEnterForeground();
}

void Monkey::tilt() {
    std::uniform_real_distribution<double> g(-1, 1);
    engine::Acceleration tilt;
    // Rounded to tenths before use, so that the noted and the dispatched values agree: 0.37
    // becomes 0.4 in both.
    tilt.x = std::round(g(random_) * 10) / 10;
    tilt.y = std::round(g(random_) * 10) / 10;
    tilt.z = -1;
    tilt.timestamp = engine::Director::getInstance()->getGameTime();
    note("tilt " + number(tilt.x) + " " + number(tilt.y) + " " + number(tilt.z));
    engine::Director::getInstance()->getEventDispatcher()->dispatchAcceleration(tilt);
}

void Monkey::openDoor() {
    const std::string screen = GameProbe::currentScreen();
    std::string door;
    // Doors open only while the mini-game pack is closed. On UITeeth one try in four opens
    // something, and UIResult fills two of the four places, so it comes once in eight tries. When
    // no door is chosen, the event becomes a widget tap.
    if (GameProbe::packPart().empty()) {
        if (screen == "UISelRole")
            door = "UITeeth:" + std::to_string(randomInt(1, 6));
        else if (screen == "UITeeth" && randomInt(1, 4) == 1)
            // The end, or one of the close-ups that only long treatments open (the germ hunt
            // after the magnifier has found the germs, the microscope once it is unlocked).
            door = std::array<const char*, 4>{"UIResult", "UIResult", "UIShaJun", "UIXianWeiJing"}[randomInt(0, 3)];
    }
    if (door.empty()) {
        tapWidget();
        return;
    }
    note("open " + door);
    std::string why;
    if (!GameProbe::openDialog(door, &why))
        engine::log("Monkey: open %s did nothing: %s", door.c_str(), why.c_str());
}

// Once a fault is recorded it returns false without looking further, so the first fault is the one
// reported. Log lines are judged before the stuck check.
bool Monkey::checkFaults() {
    if (!fault_.empty())
        return false;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(log_->mutex);
        // Swapping takes the lines out in one short step, so other threads can go on logging while
        // the words are compared, and each line is judged once.
        lines.swap(log_->lines);
    }
    for (const std::string& line : lines) {
        const std::string text = lowered(line);
        const auto has = [&text](const std::string& word) { return text.find(word) != std::string::npos; };
        // An allowed word outweighs a fault word in the same line.
        if (std::any_of(options_.allowedWords.begin(), options_.allowedWords.end(), has))
            continue;
        if (std::any_of(options_.faultWords.begin(), options_.faultWords.end(), has)) {
            stop(Outcome::ErrorLog, "error log line: " + line);
            return false;
        }
    }

    engine::Director* director = engine::Director::getInstance();
    const unsigned long handled = director->getEventDispatcher()->getHandledTouchCount();
    // A changed count restarts the clock. With the default of 60 s and the last touch handled at
    // 100, nothing happens up to 160; after that the game is stuck if a widget can be reached, and
    // otherwise the clock starts again.
    if (handled != handledTouches_) {
        handledTouches_ = handled;
        lastHandledTime_ = director->getGameTime();
    } else if (director->getGameTime() - lastHandledTime_ > options_.stuckSeconds) {
        if (!GameProbe::reachableWidgets().empty()) {
            stop(Outcome::Stuck, "stuck: no touch handled for " + number(options_.stuckSeconds) +
                                     " s of game time on " + GameProbe::currentScreen());
            return false;
        }
        lastHandledTime_ = director->getGameTime();  // nothing to touch: not the game's fault
    }
    return true;
}

void Monkey::stop(Outcome outcome, const std::string& why) {
    outcome_ = outcome;
    // Must be set before the replay is built, because replayScript puts the fault at its head. It
    // also makes later playOne and checkFaults calls return false.
    fault_ = why;
    publishReplay();
    if (!options_.replayFile.empty()) {
        if (FILE* file = std::fopen(options_.replayFile.c_str(), "w")) {
            const std::string script = replayScript();
            std::fwrite(script.data(), 1, script.size(), file);
            std::fclose(file);
        }
    }
    if (echo_)
        echo_("monkey: " + why + " (seed " + std::to_string(options_.seed) + ", event " + std::to_string(played_) +
              ")");
}

// Headings are written as comments, then comes the seed line and then the kept events. The
// suggested command uses the number of events played so far, so the full run ends at the same
// event.
std::string Monkey::replayScript() const {
    std::string script;
    if (!fault_.empty())
        script += "# monkey: " + fault_ + "\n";
    script += "# seed " + std::to_string(options_.seed) + ", event " + std::to_string(played_) +
              "; the whole run again: --monkey " + std::to_string(played_) + " --seed " +
              std::to_string(options_.seed) + "\n";
    if (relaunches_ > 0)
        script += "# the game was launched again " + std::to_string(relaunches_) + " time(s) during the run\n";
    script += "# the last " + std::to_string(options_.keptEvents) + " events:\n";
    script += "seed " + std::to_string(options_.seed) + "\n";
    for (const std::string& line : kept_)
        script += line + "\n";
    return script;
}

// Does nothing until the crash handler is installed, so callers need not ask. The first call fills
// buffer 0, and later calls alternate between 1 and 0.
void Monkey::publishReplay() {
    if (!crashHandler_)
        return;
    // Fill the buffer the handler is not reading, then switch it over.
    const int next = publishedBuffer.load() == 0 ? 1 : 0;
    const std::string script = replayScript();
    const std::size_t length = std::min(script.size(), kReplayCapacity);
    std::memcpy(replayBuffers[next], script.data(), length);
    replayLengths[next] = length;
    // Stored last: the handler reads this index first and then the text and length it points to,
    // so both must be complete by now.
    publishedBuffer = next;
}
