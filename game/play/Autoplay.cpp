/*
 * Runs a list of steps against the live game, one advance() call per frame. Each call first lets a
 * requested picture's frame pass, then deals with interruptions, then polls the running step's
 * actions until one has to wait, a picture is due or the run fails. Remarks gathered by say() are
 * printed when finishStep() closes the step, while tell() prints at once. The factories further
 * down build the polled actions, which keep no timer of their own and read actionSeconds()
 * instead.
 */
#include "game/play/Autoplay.h"

#include "game/play/AutoplaySteps.h"

#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/play/GameProbe.h"
#include "game/data/TRUserData.h"
#include "game/screens/UISelRole.h"

#include <cstdio>
#include <memory>

using namespace autoplay;

Autoplay::Autoplay(std::vector<Step> steps) : steps_(std::move(steps)) {}

void Autoplay::setShotHandler(ShotHandler handler, std::string folder) {
    shot_ = std::move(handler);
    shotFolder_ = std::move(folder);
    // "shots" becomes "shots/"; an empty folder stays empty, so file names get no leading slash.
    if (!shotFolder_.empty() && shotFolder_.back() != '/')
        shotFolder_ += '/';
}

void Autoplay::say(const std::string& text) {
    // Compared with the latest remark only: A, A, B, A is printed as "A; B; A".
    if (text.empty() || text == lastRemark_)
        return;  // the same remark again (one video after another) is said once
    lastRemark_ = text;
    line_ += (line_.empty() ? "" : "; ") + text;
}

void Autoplay::tell(const std::string& text, const std::string& picture) {
    char number[16];
    // next_ counts from 0 and printed numbers from 1, so the first step is "01".
    std::snprintf(number, sizeof number, "%02zu", next_ + 1);
    std::string line = "autoplay " + std::string(number) + "   " + text;
    if (shot_ && !picture.empty()) {
        // Named after the running step, so the pictures of one step sort together.
        const std::string file = shotFolder_ + number + "-" + picture + ".png";
        std::string why;
        if (shot_(file, &why)) {
            line += " [" + file + "]";
            skipFrame_ = true;
        } else {
            line += " [no picture: " + why + "]";
        }
    }
    echo(line);
}

void Autoplay::echo(const std::string& text) const {
    if (echo_)
        echo_(text);
}

// Gives 0 before the action's first poll, when no start time is set.
double Autoplay::actionSeconds() const { return actionStart_ < 0 ? 0 : gameTime() - actionStart_; }

bool Autoplay::advance() {
    if (failed())
        return false;
    // This call runs no action, so the game is not changed before the requested picture's frame is
    // drawn.
    if (skipFrame_) {
        skipFrame_ = false;
        return !finished();
    }
    if (interruption_ && !finished()) {
        const std::string dealt = interruption_();
        if (!dealt.empty()) {
            if (dealt != lastInterruption_)
                say(dealt);
            // Noted at the first interrupted call only, so a run of differing interruptions counts
            // as one pause.
            if (lastInterruption_.empty())
                interruptedAt_ = gameTime();
            lastInterruption_ = dealt;
            return true;
        }
        // Moves the start forward by the length of the pause. An action begun at 100 and
        // interrupted from 103 to 133 now starts at 130, so it has still used 3 seconds. An action
        // not yet polled has no start to move.
        if (!lastInterruption_.empty() && actionStart_ >= 0)
            actionStart_ += gameTime() - interruptedAt_;  // time in front of the game is no time-out
        lastInterruption_.clear();
    }
    while (!finished()) {
        Step& step = steps_[next_];
        // Holds only before the step's first action is polled, so `only` is not asked again once
        // the step is under way. Pointing action_ past the end lets the check below close the step
        // without running anything.
        if (action_ == 0 && actionStart_ < 0 && !passedOver_ && step.only && !step.only()) {
            passedOver_ = true;
            action_ = step.actions.size();
        }
        if (action_ >= step.actions.size()) {
            finishStep();
            if (skipFrame_)
                break;
            continue;
        }
        // Set just before the first poll, so time-outs count from when the action came up, not
        // from the start of the step.
        if (actionStart_ < 0)
            actionStart_ = gameTime();
        std::string why;
        const Progress progress = step.actions[action_](*this, why);
        if (progress == Progress::Pending)
            break;
        if (progress == Progress::Failed) {
            // A non-empty failure_ is what failed() tests, so later calls stop at the top and the
            // bot stays on this step.
            failure_ = "step " + std::to_string(next_ + 1) + " " + step.name + ": " + (why.empty() ? "failed" : why);
            echo("autoplay " + failure_);
            return false;
        }
        // The loop goes on at once, so several actions that finish immediately can run within one
        // frame.
        ++action_;
        actionStart_ = -1;
    }
    return !finished();
}

// Prints the line and asks for the picture while next_ still names the finished step, then resets
// the per-step state. Clearing lastRemark_ lets the next step repeat a remark.
void Autoplay::finishStep() {
    const Step& step = steps_[next_];
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", next_ + 1);
    std::string text = "autoplay " + std::string(number) + "/" + std::to_string(steps_.size()) + " " + step.name;
    if (passedOver_)
        text += ": passed over";
    else if (!line_.empty())
        text += ": " + line_;
    if (shot_ && step.picture && !passedOver_) {
        const std::string file = shotFolder_ + number + "-" + step.name + ".png";
        std::string why;
        if (shot_(file, &why)) {
            text += " [" + file + "]";
            skipFrame_ = true;  // the picture shows this step, not the next one's first action
        } else {
            text += " [no picture: " + why + "]";
        }
    }
    echo(text);
    line_.clear();
    lastRemark_.clear();
    passedOver_ = false;
    ++next_;
    action_ = 0;
    actionStart_ = -1;
}

using namespace autoplay;

// ---- Actions ------------------------------------------------------------------------------

Autoplay::Action Autoplay::wait(double seconds) {
    // Ends once the elapsed game time is within kTimeSlack of `seconds`.
    return [seconds](Autoplay& bot, std::string&) {
        return bot.actionSeconds() + kTimeSlack >= seconds ? Progress::Done : Progress::Pending;
    };
}

Autoplay::Action Autoplay::waitForScreen(const std::string& screen, double timeout) {
    return [screen, timeout](Autoplay& bot, std::string& why) {
        const std::string current = GameProbe::currentScreen();
        // Tested before the time-out, so a screen that turns up on a late poll still counts.
        if (current == screen)
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "no " + screen + " after " + std::to_string(static_cast<int>(timeout)) + " s; the screen is " +
                  (current.empty() ? std::string("none") : current);
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::waitUntil(std::function<bool()> condition, const std::string& what, double timeout) {
    return [condition = std::move(condition), what, timeout](Autoplay& bot, std::string& why) {
        // Called again on each poll until it returns true, so the condition should be cheap and
        // free of side effects.
        if (condition())
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "still not " + what + " after " + std::to_string(static_cast<int>(timeout)) + " s";
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::tap(const std::string& name, double timeout) {
    return [name, timeout](Autoplay& bot, std::string& why) {
        std::string reason;
        // Retried on each poll until one tap succeeds, which ends the action. On time-out, the
        // reason given is that of the latest try.
        if (GameProbe::tap(name, &reason))
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "cannot tap " + name + ": " + reason;
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::back() {
    return [](Autoplay&, std::string&) {
        // Done without waiting for the game to react; follow it with waitForScreen() or
        // waitUntil() when the next action depends on the result.
        GameProbe::pressBack();
        return Progress::Done;
    };
}

Autoplay::Action Autoplay::check(std::function<bool(Autoplay& bot, std::string& why)> check) {
    return [check = std::move(check)](Autoplay& bot, std::string& why) {
        // There is no retry: a false result ends the whole run, with "failed" as the reason if
        // `why` is left empty. Use waitUntil() for something that may take a few frames.
        return check(bot, why) ? Progress::Done : Progress::Failed;
    };
}

// ---- The road -----------------------------------------------------------------------------
// Each area of the game adds its own steps, in the order a player meets them.

std::vector<Autoplay::Step> Autoplay::standardSteps() {
    std::vector<Step> steps;
    // The calls append to one list, so their order is the order of play. Adding a step shifts the
    // numbers of the steps after it, and with them their picture names.
    addMenuAutoplaySteps(steps);
    addSelectionAutoplaySteps(steps);
    addTreatmentAutoplaySteps(steps);
    addMiniGameAutoplaySteps(steps);
    addLeaveAutoplaySteps(steps);
    return steps;
}
