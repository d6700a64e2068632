// The bot's steps in the promotion panel behind the menu's free-gold button: open it, let the
// rows come in, open a store page, and once the host counts the app installed collect its
// reward, once; then close the panel.
#include "game/app/GameApp.h"
#include "game/data/PublicData.h"
#include "game/play/AutoplaySteps.h"

#include <memory>

using namespace autoplay;
using Step = Autoplay::Step;

namespace {

// Carries one chosen row from the store step to the reward step: `choose` fills it, then
// `installed`, `collect` and `paidOnce` read it. The steps run long after the function that builds
// them has returned, so their lambdas share one Pick through a shared_ptr.
struct Pick {
    std::string app;  // the row's name: the app's English name
    int reward = 0;
    int goldBefore = 0;
};

bool panelUp() { return GameProbe::isDialogUp("UIPromote"); }

// Every row's button has the same name, so the row is told apart by its parent's name. Returns
// null when no row carries `app`.
engine::Widget* rowButton(const std::string& app) {
    for (engine::Node* button : GameProbe::findAll("Button_Get"))
        if (button->getParent() && button->getParent()->getName() == app)
            return dynamic_cast<engine::Widget*>(button);
    return nullptr;
}

// Goes from the row's name to the app's record, then asks the host about that record's `android`
// id; an app without a record counts as not installed.
bool installed(const Pick& pick) {
    const GamePublicData* app = PublicData::getInstance()->findDataWithName(pick.app);
    return app && GameApp::getInstance()->isInstallApp(app->android);
}

}  // namespace

void addPromotionAutoplaySteps(std::vector<Step>& steps) {
    auto pick = std::make_shared<Pick>();
    auto offered = [] { return reachable("Button_Free"); };
    auto choose = Autoplay::check([pick](Autoplay& bot, std::string& why) {
        engine::Widget* button = GameProbe::findTapTarget("Button_Get", &why);
        if (!button || !button->getParent())
            return false;
        pick->app = button->getParent()->getName();
        // The button's tag holds the gold its row pays.
        pick->reward = button->getTag();
        // Read before the tap, so that `paidOnce` can measure the payout as a difference.
        pick->goldBefore = gold();
        bot.say(std::to_string(GameProbe::findAll("Button_Get").size()) + " rows; " + pick->app + " pays " +
                std::to_string(pick->reward));
        GameProbe::tapAt(GameProbe::centreOf(button));
        return true;
    });
    auto collect = Autoplay::check([pick](Autoplay&, std::string& why) {
        // Looked up afresh by name, since the store visit lies between the two steps and a kept
        // pointer could be stale.
        engine::Widget* button = rowButton(pick->app);
        if (!button) {
            why = "the row of " + pick->app + " is gone";
            return false;
        }
        GameProbe::tapAt(GameProbe::centreOf(button));
        GameProbe::tapAt(GameProbe::centreOf(button));  // a double tap pays once
        return true;
    });
    auto paidOnce = Autoplay::check([pick](Autoplay& bot, std::string& why) {
        // With 500 gold before and a reward of 100, 600 now gives 100 and passes; 700 gives 200, a
        // double payment, and fails, as does an unchanged 500.
        const int gained = gold() - pick->goldBefore;
        bot.say(pick->app + " paid " + std::to_string(gained) + " gold");
        if (gained != pick->reward)
            why = pick->app + " paid " + std::to_string(gained) + ", not " + std::to_string(pick->reward);
        return gained == pick->reward;
    });

    steps.push_back({"promotion-panel",
                     {when(offered,
                           {Autoplay::tap("Button_Free"), Autoplay::waitUntil(panelUp, "opening the promotion panel", 3),
                            Autoplay::wait(2.5)},
                           "no promotion offered")}});
    steps.push_back({"promotion-store", {when(panelUp, {choose, Autoplay::wait(2.2)}, "no panel")}});
    // The condition is a lambda because the app's name is known only after `choose` has run; the
    // wait lets the payout arrive before `paidOnce` compares.
    steps.push_back({"promotion-reward",
                     {when([pick] { return panelUp() && installed(*pick); }, {collect, Autoplay::wait(3.5), paidOnce},
                           "the host did not install the app")}});
    steps.push_back({"promotion-closed",
                     {when(panelUp, {Autoplay::tap("Button_Close"), Autoplay::waitUntil([] { return !panelUp(); }, "closing the panel", 3)},
                           "no panel")}});
}
