#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Plays a script of timed commands against the running game, one line each, "#" starting a
// comment:
//   seed S                 (first command only) the random seed the run was launched with
//   wait SECONDS           game time
//   tap NAME | tap? NAME   the front-most reachable widget of that name; tap? skips a missing one
//   tap X Y                design points
//   drag NAME X Y          press on the widget, move over 0.3 s, release at the point
//   drag X Y X Y           the same from a point
//   back
//   background | foreground  the app leaves the screen, or comes back (no game time passes
//                          in between, as the engine is stopped)
//   tilt X Y Z             one accelerometer reading, in g
//   shot FILE
//   open NAME              a dialog another screen offers: UISign, UIRateUs, UIActivity
//   expect-screen NAME | expect-dialog NAME | expect-log TEXT | expect-key KEY VALUE
// The program calls advance() before every frame; the first failing line stops the run.
class ScriptRunner {
public:
    static constexpr float kDragSeconds = 0.3f;

    // Takes a picture of the next frame into `file`; false with a reason when it cannot.
    using ShotHandler = std::function<bool(const std::string& file, std::string* why)>;

    ScriptRunner();
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Parses the whole script; false with "line N: reason" for the first malformed line.
    bool load(const std::string& text, std::string* error);
    // The seed of a leading "seed S" line, if the script has one.
    static std::optional<long> readSeed(const std::string& text);
    void setShotHandler(ShotHandler handler) { shot_ = std::move(handler); }
    // Where progress lines go (the program prints them); nothing by default.
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

    // Runs every command that is due at the current game time. Returns true while commands
    // remain and none has failed.
    bool advance();
    // Every command has run, the last drag is released and the last wait is over.
    bool finished() const;
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }  // "line N: reason"

    // Whether some log line since this runner was made contains `text`.
    bool logContains(const std::string& text) const;

private:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> words;  // the arguments, split on blanks
        std::string rest;                // everything after the verb, trimmed
    };
    struct Drag {
        engine::Vec2 from, to;
        double startTime = 0;
        int line = 0;
    };

    bool run(const Command& command);  // false: failed (failure_ set)
    bool fail(const Command& command, const std::string& reason);
    void echo(const std::string& text) const;
    bool stepDrag();

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    double resumeAt_ = 0;  // game time at which the next command may run
    std::optional<Drag> drag_;
    std::string failure_;
    ShotHandler shot_;
    std::function<void(const std::string&)> echo_;

    struct LogLines;
    std::shared_ptr<LogLines> log_;
    int logSink_ = 0;
};
