// The bot's steps at the end of each treatment: the locked tools bought (with gold earned from
// the video-reward button when short), the care list, the result screen (the rate-us offer
// closed, a sticker placed, undone and placed again, a photo), Next to the patient selection,
// and the koala bought before its turn. AutoplayTreatment.cpp calls these around each
// patient's props.
#include "game/play/AutoplaySteps.h"

#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UIResult.h"
#include "game/sidescreens/UIXunWen.h"
#include "game/treatment/UITeeth.h"

#include <algorithm>
#include <memory>

using namespace autoplay;
using Step = Autoplay::Step;

namespace {

constexpr double kVideoPayTimeout = 30;  // a video plus the payout's 2 s and the button's return
constexpr double kGoldTimeout = 20000;   // game time to earn what a purchase lacks
constexpr double kDialogSeconds = 1.2;   // a dialog's flight in and bounce

// Watches videos with the video-reward button until the gold reaches `target`. Done at once
// with enough gold; when no video is offered it says so and gives up (the caller decides).
Action earnGold(std::function<int()> target) {
    auto state = std::make_shared<std::pair<int, double>>(-1, 0.0);  // gold when a video was started, when
    auto watched = std::make_shared<int>(0);
    return [target = std::move(target), state, watched](Autoplay& bot, std::string& why) {
        const int wanted = target();
        if (gold() >= wanted) {
            if (*watched > 0)
                bot.say(std::to_string(*watched) + " videos watched, gold " + std::to_string(gold()));
            return Progress::Done;
        }
        if (state->first >= 0) {
            if (gold() > state->first) {
                state->first = -1;
                ++*watched;
            } else if (bot.actionSeconds() - state->second > kVideoPayTimeout) {
                why = "a watched video paid nothing";
                return Progress::Failed;
            }
            return Progress::Pending;
        }
        if (GameProbe::tap("Button_Video")) {
            *state = {gold(), bot.actionSeconds()};
            return Progress::Pending;
        }
        // The button comes and goes (and hides while no video is ready); a host without videos
        // never shows it.
        if (*watched == 0 && bot.actionSeconds() > 20) {
            bot.say("no video to earn " + std::to_string(wanted) + " gold");
            return Progress::Done;
        }
        if (bot.actionSeconds() > kGoldTimeout) {
            why = "still " + std::to_string(gold()) + " of " + std::to_string(wanted) + " gold";
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

// The bar props that carry their lock, in bar order.
std::vector<engine::Node*> lockedProps() {
    std::vector<engine::Node*> locked;
    if (UITeeth* teeth = treatmentScene())
        if (engine::Node* bar = teeth->getPropBar())
            for (engine::Node* prop : bar->getChildren())
                if (prop->getChildByName("Panel_Lock"))
                    locked.push_back(prop);
    return locked;
}

int pageInView(UITeeth* teeth) {
    engine::Node* left = teeth->findRoleOptional("Button_ChangeLeft");
    return left && left->isVisible() ? 1 : 0;
}

// Every locked prop of the bar: turned to, touched (the dialog flies out of it), bought when the
// gold allows after earning, or closed again.
enum class LockPhase { Next, Earn, Page, PageWait, Touch, FlyIn, Leave, Done };
struct LockPlan {
    LockPhase phase = LockPhase::Next;
    std::string prop;
    double since = 0;
    std::vector<std::string> bought, kept;
    Action earn;
    bool paused = false;
};

// `pauseAtDialog` ends the step once the first dialog is in (for a picture); the next call of
// the same plan goes on from there.
Action buyLockedTools(std::shared_ptr<LockPlan> plan, bool pauseAtDialog) {
    return [plan, pauseAtDialog](Autoplay& bot, std::string& why) {
        UITeeth* teeth = treatmentScene();
        if (!teeth) {
            why = "the treatment scene went away";
            return Progress::Failed;
        }
        for (;;) {
            switch (plan->phase) {
            case LockPhase::Next: {
                std::vector<engine::Node*> locked = lockedProps();
                auto untried = std::find_if(locked.begin(), locked.end(), [&](engine::Node* prop) {
                    return std::find(plan->kept.begin(), plan->kept.end(), prop->getName()) == plan->kept.end();
                });
                if (untried == locked.end()) {
                    plan->phase = LockPhase::Done;
                    continue;
                }
                plan->prop = (*untried)->getName();
                plan->earn = earnGold([] { return UIXunWen::kPrice; });
                plan->phase = LockPhase::Earn;
                continue;
            }
            case LockPhase::Earn: {
                const Progress progress = plan->earn(bot, why);
                if (progress != Progress::Done)
                    return progress;
                plan->phase = LockPhase::Page;
                continue;
            }
            case LockPhase::Page: {
                engine::Node* prop = teeth->getTargetProp(plan->prop);
                const int page = prop && prop->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
                if (page == pageInView(teeth)) {
                    plan->phase = LockPhase::Touch;
                    continue;
                }
                if (!GameProbe::tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft")) {
                    // The right page button opens once a prop has been lifted: lift and drop one.
                    if (bot.actionSeconds() > 5) {
                        why = "cannot turn the bar to " + plan->prop;
                        return Progress::Failed;
                    }
                    return Progress::Pending;
                }
                plan->since = bot.actionSeconds();
                plan->phase = LockPhase::PageWait;
                return Progress::Pending;
            }
            case LockPhase::PageWait:
                if (bot.actionSeconds() - plan->since < 1.2)
                    return Progress::Pending;
                plan->phase = LockPhase::Page;
                continue;
            case LockPhase::Touch: {
                engine::Node* prop = teeth->getTargetProp(plan->prop);
                GameProbe::tapAt(GameProbe::centreOf(prop));
                if (!GameProbe::isDialogUp("UIXunWen")) {
                    why = "touching the locked " + plan->prop + " opened no inquiry dialog";
                    return Progress::Failed;
                }
                plan->since = bot.actionSeconds();
                plan->phase = LockPhase::FlyIn;
                return Progress::Pending;
            }
            case LockPhase::FlyIn:
                if (bot.actionSeconds() - plan->since < kDialogSeconds)
                    return Progress::Pending;
                if (pauseAtDialog && !plan->paused) {
                    plan->paused = true;
                    bot.say("the dialog of " + plan->prop + " is in");
                    return Progress::Done;
                }
                if (gold() >= UIXunWen::kPrice) {
                    GameProbe::tap("Button_Buy");
                    plan->bought.push_back(plan->prop);
                } else {
                    GameProbe::tap("Button_Close");
                    plan->kept.push_back(plan->prop);
                }
                plan->since = bot.actionSeconds();
                plan->phase = LockPhase::Leave;
                return Progress::Pending;
            case LockPhase::Leave:
                if (GameProbe::isDialogUp("UIXunWen")) {
                    if (bot.actionSeconds() - plan->since > 4) {
                        why = "the inquiry dialog of " + plan->prop + " stays";
                        return Progress::Failed;
                    }
                    return Progress::Pending;
                }
                plan->phase = LockPhase::Next;
                continue;
            case LockPhase::Done: {
                if (pauseAtDialog && !plan->paused) {
                    plan->paused = true;
                    bot.say("no locked tool");
                    return Progress::Done;
                }
                std::string text;
                for (const std::string& name : plan->bought)
                    text += (text.empty() ? "" : ", ") + name + " bought for 400";
                for (const std::string& name : plan->kept)
                    text += (text.empty() ? "" : ", ") + name + " stays locked";
                bot.say(text.empty() ? std::string("no locked tool") : text + "; gold " + std::to_string(gold()));
                return Progress::Done;
            }
            }
        }
    };
}

// Props whose treatment is not built yet cannot finish their care items; the bot ticks those
// off itself (and says which), so that the road reaches the result screen as a finished
// treatment would.
Action finishTreatment() {
    return [](Autoplay& bot, std::string& why) {
        UITeeth* teeth = treatmentScene();
        if (!teeth) {
            why = "the treatment scene went away";
            return Progress::Failed;
        }
        TRTeethData* data = TRTeethData::getInstance();
        std::string open;
        for (T_HuliData& item : data->getHuLiData())
            if (!item.Done) {
                open += " " + item.PropName;
                item.Done = true;
            }
        bot.say(open.empty() ? std::string("every care item done by the props")
                             : "care items the props could not finish, ticked by the bot:" + open);
        teeth->createResult();
        return Progress::Done;
    };
}

// Before the care list: the items of the props already dragged that they could not finish
// (their treatment is not built yet) are ticked by the bot, which says which; the last prop
// and the locked ones stay open.
Action tickUnfinishable() {
    return [](Autoplay& bot, std::string&) {
        std::vector<T_HuliData>& items = TRTeethData::getInstance()->getHuLiData();
        std::string ticked;
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            UITeeth* teeth = treatmentScene();
            engine::Node* prop = teeth ? teeth->getTargetProp(items[i].PropName) : nullptr;
            if (items[i].Done || !prop || prop->getChildByName("Panel_Lock"))
                continue;
            items[i].Done = true;
            ticked += " " + items[i].PropName;
        }
        if (!ticked.empty())
            bot.say("ticked by the bot (no treatment built yet):" + ticked);
        return Progress::Done;
    };
}

bool resultUp() { return GameProbe::isDialogUp("UIResult"); }

// `inner` until the result screen comes up (the treatment is over: nothing more to drag).
Action untilResult(Action inner) {
    return [inner = std::move(inner)](Autoplay& bot, std::string& why) {
        if (resultUp()) {
            bot.say("the treatment is over");
            return Progress::Done;
        }
        return inner(bot, why);
    };
}

// The rate-us prompt comes (or not) about 4 s after the result: closed when it does.
Action closeRateUs() {
    auto closing = std::make_shared<bool>(false);
    return [closing](Autoplay& bot, std::string&) {
        if (*closing) {
            if (GameProbe::isDialogUp("UIRateUs"))
                return Progress::Pending;
            bot.say("rate-us offered and closed");
            return Progress::Done;
        }
        if (GameProbe::isDialogUp("UIRateUs")) {
            if (bot.actionSeconds() > 5 && GameProbe::tap("Button_Close"))
                *closing = true;
            return Progress::Pending;
        }
        if (bot.actionSeconds() > 4.6) {
            bot.say(store().getBoolForKey("PingLun", false) ? "no rate-us offer: followed before"
                                                              : "no rate-us offer this time");
            return Progress::Done;
        }
        return Progress::Pending;
    };
}

// Where a sticker goes: on the patient's face.
engine::Vec2 stickerPoint(int n) {
    if (UITeeth* teeth = treatmentScene())
        if (engine::Node* face = teeth->findRoleOptional("Sprite_Face"))
            return UITeeth::worldPositionOf(face) + engine::Vec2(-60.0f + 60.0f * static_cast<float>(n), 40);
    return {320.0f + 40.0f * static_cast<float>(n), 700};
}

Action placeSticker(int n) {
    return [n](Autoplay&, std::string&) {
        GameProbe::tapAt(stickerPoint(n));
        return Progress::Done;
    };
}

std::size_t stickersPlaced() { return GameProbe::findAll("Result_Sign").size(); }

// Picks a sticker in the picker: the first one not locked.
Action pickSticker() {
    return [](Autoplay&, std::string& why) {
        for (engine::Node* item : GameProbe::findAll("Button_Item")) {
            engine::Node* lock = below(item, "Panel_Lock");
            if (!lock || !lock->isVisible()) {
                GameProbe::tapAt(GameProbe::centreOf(item));
                return Progress::Done;
            }
        }
        why = "every sticker is locked";
        return Progress::Failed;
    };
}

}  // namespace

void addLockedToolAutoplaySteps(std::vector<Step>& steps, int role, Action dragBought) {
    const std::string name = lower(TRTeethData::roleName(role));
    auto bought = std::make_shared<std::size_t>(0);
    auto before = [bought] {
        *bought = lockedProps().size();
        return true;
    };
    auto plan = std::make_shared<LockPlan>();
    steps.push_back({name + "-inquiry", {when(before, {}, ""), buyLockedTools(plan, true)}});
    steps.push_back({name + "-locked",
                     {buyLockedTools(plan, false), Autoplay::wait(0.6),
                      when([bought] { return lockedProps().size() < *bought; }, {untilResult(std::move(dragBought))}, "")}});
}

void addCareListAutoplaySteps(std::vector<Step>& steps, int role) {
    const std::string name = lower(TRTeethData::roleName(role));
    auto ticks = [] {
        int done = 0, all = 0;
        for (const T_HuliData& item : TRTeethData::getInstance()->getHuLiData()) {
            ++all;
            done += item.Done;
        }
        return std::to_string(done) + " of " + std::to_string(all) + " ticked";
    };
    steps.push_back({name + "-care",
                     {when([] { return reachable("Button_HuLi"); },
                           {tickUnfinishable(), Autoplay::tap("Button_HuLi"), Autoplay::wait(2.6), remark(ticks)},
                           "no care list: the treatment is over")}});
    steps.push_back({name + "-care-closed",
                     {when([] { return GameProbe::isDialogUp("UIHuli"); },
                           {Autoplay::tap("Button_OK"),
                            Autoplay::waitUntil([] { return !GameProbe::isDialogUp("UIHuli"); }, "closing the care list", 3)},
                           "")},
                     false});
}

void addResultAutoplaySteps(std::vector<Step>& steps, int role) {
    const std::string name = lower(TRTeethData::roleName(role));
    auto signOn = std::make_shared<bool>(false);
    auto variant = std::make_shared<int>(-1);
    // A treatment the props finished shows the result screen already.
    auto beforeResult = [] { return !resultUp(); };
    steps.push_back({name + "-result",
                     {Autoplay::check([variant](Autoplay&, std::string&) {
                          *variant = treatmentScene() ? treatmentScene()->getVariant() : -1;
                          return true;
                      }),
                      when(beforeResult, {finishTreatment()}, "every care item done by the props"),
                      Autoplay::waitUntil(resultUp, "showing the result screen", 3), Autoplay::wait(0.5)}});
    steps.push_back({name + "-rate-us", {closeRateUs(), Autoplay::wait(0.3)}, false});
    steps.push_back(
        {name + "-sticker",
         {when([signOn] { return *signOn = reachable("Button_Sign"); },
               {Autoplay::tap("Button_Sign"), Autoplay::wait(1.2), pickSticker(),
                Autoplay::waitUntil([] { return !GameProbe::isDialogUp("UISign"); }, "closing the sticker picker", 3),
                placeSticker(0), Autoplay::wait(0.7), Autoplay::tap("Button_Redo"), Autoplay::wait(0.3),
                Autoplay::check([](Autoplay& bot, std::string& why) {
                    if (stickersPlaced() != 0 || reachable("Button_Redo")) {
                        why = "the undone sticker or the undo button stays";
                        return false;
                    }
                    bot.say("placed, undone");
                    return true;
                }),
                placeSticker(1), placeSticker(2), Autoplay::wait(0.7),
                remark([] { return std::to_string(stickersPlaced()) + " on the patient"; })},
               "no sticker button (OnLine_Sign off)")}});
    steps.push_back({name + "-shutter",
                     {Autoplay::tap("Button_Photo"),
                      Autoplay::wait(UIResult::kCaptureDelay + UIResult::kShutterSeconds * 0.6)}});
    steps.push_back({name + "-photo",
                     {Autoplay::waitUntil([] { return reachable("Button_Next"); }, "bringing the tool bar back", 4)}});
    steps.push_back({name + "-next",
                     {Autoplay::tap("Button_Next"), Autoplay::waitForScreen("UISelRole", 3), Autoplay::wait(0.5),
                      remark([name, variant] {
                          return name + " treated in variant " + std::to_string(*variant) + ", gold " +
                                 std::to_string(gold()) + "; " + stageStates();
                      })}});
    if (role + 1 == kKaolaStage - 1) {
        // The koala's turn comes next: bought first, with what the gold lacks earned.
        steps.push_back({"koala-bought",
                         {when([] { return !kaolaBought(); },
                               {earnGold([] { return UISelRole::kKaolaPrice; }),
                                when([] { return gold() >= UISelRole::kKaolaPrice; },
                                     {Autoplay::tap("Panel_Lock"), Autoplay::wait(0.3),
                                      remark([] { return "bought, gold " + std::to_string(gold()); })},
                                     "not enough gold: the koala is opened directly")},
                               "already bought")}});
    }
}
