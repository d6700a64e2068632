// The bot's steps on the logo and the main menu (UIHead): the logo, the activity gift, the
// music switch and Start; and the way out: home from the last screen and the exit dialog.
#include "game/play/AutoplaySteps.h"

#include <memory>

using namespace autoplay;
using Step = Autoplay::Step;

// Nothing is played here: steps are only appended, to run later in the order pushed, so their
// lambdas hold copies of what they need. The gift is dealt with before the music switch and Start
// are tapped. "start" must stay the last step under that name, because packSteps() looks for it at
// the back and pops it to put the pack first.
void addMenuAutoplaySteps(std::vector<Step>& steps) {
    auto giftUp = [] { return GameProbe::isDialogUp("UIActivity"); };
    // The music switch flips the stored option; the second flip puts back what was there.
    auto music = std::make_shared<int>(1);
    // With 1 remembered, the first flip must store 0 and the second 1; with 0 remembered, 1 and
    // then 0. The shared int carries the remembered value from one step to the other.
    auto musicFlipped = [music](bool back) {
        return Autoplay::check([music, back](Autoplay& bot, std::string& why) {
            // An option that was never stored reads as -1, which matches neither wanted value, so
            // the check fails.
            const int stored = store().getIntegerForKey("MusicOption", -1);
            const int wanted = back ? *music : (*music != 0 ? 0 : 1);
            bot.say("MusicOption " + std::to_string(stored));
            if (stored != wanted)
                why = "MusicOption is " + std::to_string(stored) + ", not " + std::to_string(wanted);
            return stored == wanted;
        });
    };
    // Has to run before the first tap, or both flips would be judged against the initial 1. An
    // unset option counts as 1.
    auto rememberMusic = Autoplay::check([music](Autoplay&, std::string&) {
        *music = store().getIntegerForKey("MusicOption", 1) != 0 ? 1 : 0;
        return true;
    });

    steps.push_back({"logo",
                     {Autoplay::waitForScreen("UILogo", 1), Autoplay::wait(1.5), remark([] { return std::string("the logo, 5 s"); })}});
    // An open gift dialog also ends the wait, so the step does not depend on Start being reachable
    // behind it.
    steps.push_back({"menu",
                     {Autoplay::waitForScreen("UIHead", 8),
                      Autoplay::waitUntil([giftUp] { return reachable("Button_Start") || giftUp(); },
                                "showing the start button", 5),
                      Autoplay::wait(0.5), remark([] { return "gold " + std::to_string(gold()); })}});
    steps.push_back({"activity-gift", {when(giftUp, {Autoplay::wait(1.2)}, "no gift offered")}});
    steps.push_back({"gift-collected",
                     {when(giftUp,
                           {Autoplay::tap("Button_Get"),
                            Autoplay::waitUntil([giftUp] { return !giftUp(); }, "closing the gift", 5), Autoplay::wait(2.0),
                            remark([] { return "gold " + std::to_string(gold()); })},
                           "nothing to collect")}});
    steps.push_back({"music-switch", {rememberMusic, Autoplay::tap("Button_Music"), musicFlipped(false)}});
    steps.push_back({"music-back", {Autoplay::wait(0.8), Autoplay::tap("Button_Music"), musicFlipped(true), Autoplay::wait(0.8)}});
    addPromotionAutoplaySteps(steps);
    steps.push_back({"start", {Autoplay::tap("Button_Start"), Autoplay::waitForScreen("UISelRole", 5)}, false});
}

void addLeaveAutoplaySteps(std::vector<Step>& steps) {
    steps.push_back({"home", {goHome(6), Autoplay::wait(1.5)}, false});
    // Back is pressed only once the menu or its gift dialog shows.
    steps.push_back({"exit-dialog",
                     {Autoplay::waitUntil([] { return reachable("Button_Start") || GameProbe::isDialogUp("UIActivity"); },
                                "showing the menu", 5),
                      Autoplay::back(), Autoplay::waitUntil([] { return GameProbe::isDialogUp("UIExit"); }, "showing the exit dialog", 2),
                      Autoplay::wait(0.3)}});
    // Relies on the exit dialog the step before left open.
    steps.push_back({"leave",
                     {Autoplay::tap("Button_OK"),
                      Autoplay::waitUntil([] { return engine::Director::getInstance()->isEnding(); }, "ending the game", 1),
                      remark([] { return std::string("the game ends"); })},
                     false});
}
