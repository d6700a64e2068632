#pragma once

#include <functional>
#include <string>
#include <vector>

// A bot that plays the running game through GameProbe, as far as the game goes: the logo, the
// menu (activity gift, music off and on), Start, the patient selection (the six stages, the
// koala's lock), a patient and its introduction, the treatment scene, then home and out through
// the exit dialog. It is an ordered list of steps; each step is a list of actions polled once a
// frame, and each finished step prints one line and may take a picture.
//
// Extending it: the treatment scene's steps live in AutoplayTreatment.cpp, in
// addTreatmentAutoplaySteps() below. standardSteps() calls it once the treatment scene is up,
// before the bot goes home, so whatever it appends runs on UITeeth (and the screens it opens);
// its steps should leave the game on UITeeth or a screen from which the back key or
// "Button_Home" leads to the menu. Other plans can be built the same way from the actions here.
// Main thread only.
class Autoplay {
public:
    enum class Progress { Pending, Done, Failed };
    // Polled before every frame until it is no longer Pending. On Failed, `why` says what was
    // missing. A step's actions may append to its printed line with Autoplay::say().
    using Action = std::function<Progress(Autoplay& bot, std::string& why)>;

    struct Step {
        std::string name;  // short and file-name safe: "menu", "music-off"
        std::vector<Action> actions;
        bool picture = true;  // a picture once the step is done (when pictures are taken)
        // When set and false as the step comes up, the step is passed over: its line says so,
        // and it takes no picture (a second try of something that already worked).
        std::function<bool()> only = nullptr;
    };

    // Takes a picture of the next frame into `file`; false with a reason when it cannot.
    using ShotHandler = std::function<bool(const std::string& file, std::string* why)>;

    explicit Autoplay(std::vector<Step> steps);

    // The game's road, as far as it is built.
    static std::vector<Step> standardSteps();
    // Only the mini-game pack: from the menu (the selector, every built game won and lost),
    // then from the patient selection (the selector, the slot picker), and out.
    static std::vector<Step> packSteps();

    // Where the step lines go (the program prints them); nothing by default.
    void setEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }
    // Pictures go to `folder` as "NN-name.png"; none without a handler.
    void setShotHandler(ShotHandler handler, std::string folder);

    // Asked before every step of the bot: what the host put in front of the game (an
    // interstitial, a playing video) that a player would deal with first. It returns "" when
    // nothing is in the way; otherwise it has dealt with it (or waits) and says what it did,
    // and the bot's actions pause for this frame.
    void setInterruptionHandler(std::function<std::string()> handler) { interruption_ = std::move(handler); }

    // Runs what is due; call before every frame. true while steps remain and none failed.
    bool advance();
    bool finished() const { return next_ >= steps_.size(); }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }  // "step N name: reason"
    std::size_t stepCount() const { return steps_.size(); }

    // Adds a remark to the line of the running step.
    void say(const std::string& text);
    // Prints a line of its own now, inside the running step; with `picture` (file-name safe)
    // and pictures being taken, also a picture of the next frame, "NN-<picture>.png".
    void tell(const std::string& text, const std::string& picture = "");

    // ---- Actions ------------------------------------------------------------------------
    static Action wait(double seconds);  // game time
    // Until the current full screen is of that class; fails after `timeout` seconds.
    static Action waitForScreen(const std::string& screen, double timeout = 10);
    static Action waitUntil(std::function<bool()> condition, const std::string& what, double timeout = 10);
    // Waits until a widget of that name can be tapped (up to `timeout`), then taps it.
    static Action tap(const std::string& name, double timeout = 5);
    static Action back();
    // Runs once: `check` returns false with `why` to fail the step.
    static Action check(std::function<bool(Autoplay& bot, std::string& why)> check);

    // Seconds of game time since the running action started.
    double actionSeconds() const;

private:
    void finishStep();
    void echo(const std::string& text) const;

    std::vector<Step> steps_;
    std::size_t next_ = 0;      // the running step
    std::size_t action_ = 0;    // its running action
    double actionStart_ = -1;   // game time the running action was first polled; < 0 not yet
    bool skipFrame_ = false;
    bool passedOver_ = false;  // the running step's `only` said no    // a picture was asked for: let that frame be drawn first
    std::string line_;          // remarks of the running step
    std::string lastRemark_;
    std::string failure_;
    std::function<void(const std::string&)> echo_;
    ShotHandler shot_;
    std::string shotFolder_;
    std::function<std::string()> interruption_;
    std::string lastInterruption_;  // said once per run of the same interruption
    double interruptedAt_ = 0;
};

// The road's steps by area, in the order standardSteps() plays them; each is defined in the
// file of its area: AutoplayMenus.cpp (logo, menu; the way out), AutoplaySelection.cpp,
// AutoplayTreatment.cpp, AutoplayMiniGames.cpp (the pack: home from the treatment, the menu's
// pack and games, Start, the selection's pack and slot picker; each game's play in its own
// Autoplay<Game>.cpp).
void addMenuAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addPromotionAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addSelectionAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addTreatmentAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addMiniGameAutoplaySteps(std::vector<Autoplay::Step>& steps);
// Its parts: on the main menu, and on the patient selection.
void addMiniGameMenuAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addMiniGameSelectionAutoplaySteps(std::vector<Autoplay::Step>& steps);
void addLeaveAutoplaySteps(std::vector<Autoplay::Step>& steps);
// AutoplayResult.cpp, around each patient's props (0 to 5): the care list before the last prop
// is dragged; after the props the locked tools bought and then dragged with `dragBought`; then
// the result screen and Next.
void addCareListAutoplaySteps(std::vector<Autoplay::Step>& steps, int role);
void addLockedToolAutoplaySteps(std::vector<Autoplay::Step>& steps, int role, Autoplay::Action dragBought);
void addResultAutoplaySteps(std::vector<Autoplay::Step>& steps, int role);
