/*
 * Turns script text into a checked list of commands and plays them against the running game, frame
 * by frame. load() refuses a script at its first bad line, so run() can convert arguments without
 * checking them again. advance() then runs commands until one sets a later resume time, starts a
 * drag, asks for a picture or fails, and stepDrag() carries an open drag over the following
 * frames. A failure is kept as text in failure_, and that text being non-empty stops further
 * calls. Log lines gather in a shared, locked list from construction on, for expect-log to search.
 */
#include "game/play/ScriptRunner.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/play/GameProbe.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace {

constexpr double kTimeSlack = 1e-6;  // float frame steps do not add up exactly

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The whole text must be a number: "12x" leaves `end` on the x and is refused. Empty text needs
// its own check, since strtod would stop at once on the terminator and it would pass as 0.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

double gameTime() { return engine::Director::getInstance()->getGameTime(); }

std::string formatPoint(const engine::Vec2& point) {
    std::ostringstream out;
    out << point.x << " " << point.y;
    return out.str();
}

// How many arguments each verb takes: exact, or at least one for free text.
bool argumentsFit(const std::string& verb, std::size_t count) {
    if (verb == "wait" || verb == "tap?" || verb == "shot" || verb == "expect-screen" || verb == "expect-dialog" ||
        verb == "seed" || verb == "open")
        return count == 1;
    if (verb == "tap")
        return count == 1 || count == 2;
    if (verb == "drag")
        return count == 3 || count == 4;
    if (verb == "back" || verb == "background" || verb == "foreground")
        return count == 0;
    if (verb == "tilt")
        return count == 3;
    if (verb == "expect-log")
        return count >= 1;
    if (verb == "expect-key")
        return count == 2;
    return false;
}

// Only picks the wording of load()'s error. A verb that argumentsFit() knows but this list lacks
// would be reported as unknown when its argument count is wrong, so both need the same verbs.
bool isKnownVerb(const std::string& verb) {
    for (const char* known : {"seed", "wait", "tap", "tap?", "drag", "back", "background", "foreground", "tilt", "shot", "open", "expect-screen", "expect-dialog",
                              "expect-log", "expect-key"})
        if (verb == known)
            return true;
    return false;
}

}  // namespace

// Held by shared pointer because the log sink keeps its own reference: the list lives as long as
// either the runner or the sink's function does.
struct ScriptRunner::LogLines {
    mutable std::mutex mutex;  // the log may be written from the HTTP thread
    std::vector<std::string> lines;
};

ScriptRunner::ScriptRunner() : log_(std::make_shared<LogLines>()) {
    // The sink captures the list and not `this`, so a line arriving from another thread never
    // reaches into the runner itself.
    logSink_ = engine::addLogSink([lines = log_](const std::string& line) {
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->lines.push_back(line);
    });
}

ScriptRunner::~ScriptRunner() { engine::removeLogSink(logSink_); }

// Plain, case-sensitive substring search over every line since construction; load() does not empty
// the list, so lines from before the script count too.
bool ScriptRunner::logContains(const std::string& text) const {
    std::lock_guard<std::mutex> lock(log_->mutex);
    for (const std::string& line : log_->lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

namespace {

// A seed is a whole number that fits the random generator's seed; anything else is refused
// rather than cast (a cast of 1e308 is undefined).
bool parseSeed(const std::string& word, long& seed) {
    const char* end = word.data() + word.size();
    // from_chars reports a number too large for long as an error, and `stop` short of the end
    // catches trailing text: "42" passes, "42x" and "4.2" do not.
    const auto [stop, error] = std::from_chars(word.data(), end, seed);
    return error == std::errc() && stop == end;
}

}  // namespace

// Static, so the seed can be read before a runner exists. Only the first line that is neither
// blank nor a comment is looked at; a malformed seed simply yields no value here, and load() is
// what reports it.
std::optional<long> ScriptRunner::readSeed(const std::string& text) {
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> words = splitWords(line);
        long seed = 0;
        if (words.size() == 2 && words[0] == "seed" && parseSeed(words[1], seed))
            return seed;
        return std::nullopt;
    }
    return std::nullopt;
}

// Replaces any earlier script and its progress. A refusal is told only through the return value
// and `error`; failure_ stays empty, so failed() does not show it.
bool ScriptRunner::load(const std::string& text, std::string* error) {
    commands_.clear();
    next_ = 0;
    // The first command is due at once, whatever the game time is now.
    resumeAt_ = gameTime();
    failure_.clear();
    drag_.reset();

    std::istringstream stream(text);
    int lineNumber = 0;
    for (std::string line; std::getline(stream, line);) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the script.
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        Command command;
        command.line = lineNumber;
        const auto blank = line.find_first_of(" \t");
        // Without a blank, `blank` is npos and substr takes the whole line, as for "back".
        command.verb = line.substr(0, blank);
        command.rest = blank == std::string::npos ? "" : trim(line.substr(blank));
        command.words = splitWords(command.rest);

        std::string problem;
        // Scratch target for the number checks. For wait it also carries the parsed time from the
        // "needs a number" test to the later test for a negative one, so those two must keep their
        // order.
        double number = 0;
        // The argument count comes first because the later tests index `words` directly.
        if (!argumentsFit(command.verb, command.words.size()))
            problem = isKnownVerb(command.verb) ? "wrong arguments for " + command.verb
                                                : "unknown command " + command.verb;
        else if (command.verb == "seed" && !commands_.empty())
            problem = "seed must be the first command";
        else if (command.verb == "wait" && !parseNumber(command.words[0], number))
            problem = "wait needs a number";
        else if (long seed = 0; command.verb == "seed" && !parseSeed(command.words[0], seed))
            problem = "seed needs a whole number";
        else if (command.verb == "wait" && number < 0)
            problem = "wait needs a time of zero or more";
        else if (command.verb == "tap" && command.words.size() == 2 &&
                 (!parseNumber(command.words[0], number) || !parseNumber(command.words[1], number)))
            problem = "tap X Y needs two numbers";
        else if (command.verb == "drag" && command.words.size() == 3 &&
                 (!parseNumber(command.words[1], number) || !parseNumber(command.words[2], number)))
            problem = "drag NAME X Y needs two numbers";
        else if ((command.verb == "drag" && command.words.size() == 4) || command.verb == "tilt") {
            // Here every word must be a number; the three-word drag is left out because its first
            // word is a widget name.
            for (const std::string& word : command.words)
                if (!parseNumber(word, number))
                    problem = command.verb == "tilt" ? "tilt X Y Z needs three numbers" : "drag X Y X Y needs four numbers";
        }
        if (!problem.empty()) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": " + problem;
            // Drops the commands read so far, so a refused script is never played in part.
            commands_.clear();
            return false;
        }
        commands_.push_back(std::move(command));
    }
    return true;
}

// Returns false in every case, so run() can record the reason and stop in one statement.
bool ScriptRunner::fail(const Command& command, const std::string& reason) {
    failure_ = "line " + std::to_string(command.line) + ": " + reason;
    return false;
}

void ScriptRunner::echo(const std::string& text) const {
    if (echo_)
        echo_(text);
}

// The resume time matters even with no commands left: a script ending in "wait 2" is unfinished
// until those two seconds pass.
bool ScriptRunner::finished() const {
    return next_ >= commands_.size() && !drag_ && gameTime() + kTimeSlack >= resumeAt_;
}

// False means either finished or failed; the caller tells them apart with failed().
bool ScriptRunner::advance() {
    if (failed())
        return false;
    // While a drag is open no command runs, and finished() is false, so this returns true. In the
    // frame that releases it, stepDrag() returns true and the next commands follow at once.
    if (drag_ && !stepDrag())
        return !finished();
    // Commands with no wait between them run in the same frame. A wait moves resumeAt_ ahead and
    // so ends the loop, while "wait 0" lets it go on.
    while (next_ < commands_.size() && gameTime() + kTimeSlack >= resumeAt_) {
        const Command& command = commands_[next_++];
        if (!run(command))
            return false;
        // A picture shows the game as it is at its own line: the next commands wait a frame.
        if (drag_ || command.verb == "shot")
            break;
    }
    return !finished();
}

bool ScriptRunner::stepDrag() {
    const double progress = (gameTime() - drag_->startTime) / kDragSeconds;
    if (progress + kTimeSlack >= 1) {
        // Released at the exact end point, not at the last interpolated one. The touch goes out
        // before reset(), which destroys the point it uses.
        GameProbe::touchUp(drag_->to);
        drag_.reset();
        return true;
    }
    const float t = static_cast<float>(progress);
    GameProbe::touchMove(drag_->from + (drag_->to - drag_->from) * t);
    return false;
}

// Carries out one command and leaves the timing to advance(). The number conversions have no error
// handling because load() has already refused anything unparsable.
bool ScriptRunner::run(const Command& command) {
    const std::string& verb = command.verb;
    const std::vector<std::string>& words = command.words;
    std::string why;

    if (verb == "seed")
        return true;  // applied by the program before launch
    if (verb == "wait") {
        // Counted from the frame in which the wait runs, not from the previous resume time: a wait
        // of 1 run at 2.01 ends at 3.01.
        resumeAt_ = gameTime() + std::strtod(words[0].c_str(), nullptr);
        return true;
    }
    if (verb == "tap" && words.size() == 2) {
        const engine::Vec2 point(std::strtof(words[0].c_str(), nullptr), std::strtof(words[1].c_str(), nullptr));
        echo("tap " + formatPoint(point));
        GameProbe::tapAt(point);
        return true;
    }
    // Both forms look the widget up by name; only a plain tap turns a missing target into a
    // failure.
    if (verb == "tap" || verb == "tap?") {
        if (GameProbe::tap(words[0], &why)) {
            echo("tap " + words[0]);
            return true;
        }
        if (verb == "tap")
            return fail(command, why);
        engine::log("script line %d: skipped tap? %s (%s)", command.line, words[0].c_str(), why.c_str());
        return true;
    }
    if (verb == "drag" && words.size() == 4) {
        Drag drag;
        drag.from = {std::strtof(words[0].c_str(), nullptr), std::strtof(words[1].c_str(), nullptr)};
        drag.to = {std::strtof(words[2].c_str(), nullptr), std::strtof(words[3].c_str(), nullptr)};
        drag.startTime = gameTime();
        drag.line = command.line;
        echo("drag " + formatPoint(drag.from) + " to " + formatPoint(drag.to));
        GameProbe::touchDown(drag.from);
        // Setting drag_ makes advance() leave its loop, so the press and the first move fall in
        // different frames.
        drag_ = drag;
        return true;
    }
    if (verb == "drag") {
        engine::Widget* widget = GameProbe::findTapTarget(words[0], &why);
        if (!widget)
            return fail(command, why);
        Drag drag;
        // The start point is read once; if the widget moves later, the drag does not follow it.
        drag.from = GameProbe::centreOf(widget);
        drag.to = {std::strtof(words[1].c_str(), nullptr), std::strtof(words[2].c_str(), nullptr)};
        drag.startTime = gameTime();
        drag.line = command.line;
        echo("drag " + words[0] + " to " + formatPoint(drag.to));
        GameProbe::touchDown(drag.from);
        drag_ = drag;
        return true;
    }
    if (verb == "open") {
        echo("open " + words[0]);
        std::string why;
        return GameProbe::openDialog(words[0], &why) || fail(command, why);
    }
    if (verb == "back") {
        echo("back");
        GameProbe::pressBack();
        return true;
    }
    if (verb == "background" || verb == "foreground") {
        echo(verb);
        if (verb == "background")
            GameApp::getInstance()->applicationDidEnterBackground();
        else
            GameApp::getInstance()->applicationWillEnterForeground();
        return true;
    }
    if (verb == "tilt") {
        engine::Acceleration tilt;
        tilt.x = std::strtod(words[0].c_str(), nullptr);
        tilt.y = std::strtod(words[1].c_str(), nullptr);
        tilt.z = std::strtod(words[2].c_str(), nullptr);
        tilt.timestamp = gameTime();
        echo("tilt " + command.rest);
        engine::Director::getInstance()->getEventDispatcher()->dispatchAcceleration(tilt);
        return true;
    }
    if (verb == "shot") {
        // Without a handler a shot fails the script, so a picture cannot be missed unnoticed.
        if (!shot_)
            return fail(command, "this run takes no pictures");
        if (!shot_(command.rest, &why))
            return fail(command, "no picture: " + why);
        echo("shot " + command.rest);
        return true;
    }
    if (verb == "expect-screen") {
        // Checked once, at this moment. A screen that takes time to appear needs a wait before
        // this line.
        const std::string screen = GameProbe::currentScreen();
        if (screen != words[0])
            return fail(command, "the screen is " + (screen.empty() ? std::string("none") : screen) + ", not " + words[0]);
        return true;
    }
    if (verb == "expect-dialog") {
        if (!GameProbe::isDialogUp(words[0]))
            return fail(command, "no " + words[0] + " dialog is up");
        return true;
    }
    if (verb == "expect-log") {
        // Uses `rest` and not `words`, so spaces inside the expected text have to match as well.
        if (!logContains(command.rest))
            return fail(command, "no log line contains \"" + command.rest + "\"");
        return true;
    }
    if (verb == "expect-key") {
        const std::string value = engine::KeyValueStore::getInstance().describeValue(words[0]);
        // Compared as text, so an expected "1.0" does not match a value described as "1".
        if (value != words[1])
            return fail(command, words[0] + " is " + value + ", not " + words[1]);
        return true;
    }
    // Reached only if load() accepts a verb that has no branch above.
    return fail(command, "unknown command " + verb);
}
