// The bot's steps on the patient selection (UISelRole): the stages, the koala's lock, the
// video reward, the dialogs the result screen offers, and a patient with its introduction.
#include "game/play/AutoplaySteps.h"

#include <memory>

using namespace autoplay;
using Step = Autoplay::Step;

void addSelectionAutoplaySteps(std::vector<Step>& steps) {
    // Stage n's button, or its head when the button cannot be reached.
    auto pickStage = [](Autoplay& bot, std::string& why) {
        int stage = currentStage();
        if (stage == 0 || (stage == kKaolaStage && !kaolaBought()))
            stage = 1;  // every stage treated, or the koala still locked: the first patient again
        for (const std::string& name :
             {"Img_Stage_" + std::to_string(stage), "Img_Head_" + std::to_string(stage)}) {
            if (GameProbe::tap(name)) {
                bot.say("patient " + std::to_string(stage) + " by " + name);
                return Progress::Done;
            }
        }
        if (bot.actionSeconds() > 5) {
            why = "neither Img_Stage_" + std::to_string(stage) + " nor Img_Head_" + std::to_string(stage) +
                  " can be tapped";
            return Progress::Failed;
        }
        return Progress::Pending;
    };
    auto shared = std::make_shared<int>(0);  // gold before the koala step


    steps.push_back({"selection", {Autoplay::wait(1.0), remark([] { return stageStates() + "; gold " + std::to_string(gold()); })}});
    steps.push_back(
        {"koala",
         {remark([shared] {
              *shared = gold();
              return kaolaBought() ? std::string("already bought") : "gold " + std::to_string(*shared) + " of 900";
          }),
          when([] { return !kaolaBought(); },
               {Autoplay::tap("Panel_Lock"), Autoplay::wait(0.3),
                Autoplay::check([shared](Autoplay& bot, std::string& why) {
                    const bool canPay = *shared >= UISelRole::kKaolaPrice;
                    if (canPay != kaolaBought() || gold() != *shared - (canPay ? UISelRole::kKaolaPrice : 0)) {
                        why = "after the lock tap gold is " + std::to_string(gold()) + " and Kaola " +
                              (kaolaBought() ? "bought" : "locked");
                        return false;
                    }
                    bot.say(canPay ? "bought for 900, gold " + std::to_string(gold()) : std::string("stays locked"));
                    return true;
                })},
               "")}});
    // The prompts: the video button of the selection, and the dialogs the result screen will
    // offer (rate-us, sticker picker), opened here as that screen would.
    auto before = std::make_shared<int>(0);
    auto keepGold = remark([before] {
        *before = gold();
        return "gold " + std::to_string(*before);
    });
    auto goldGain = remark([before] {
        const int change = gold() - *before;
        return "gold " + std::to_string(gold()) + " (" + (change >= 0 ? "+" : "") + std::to_string(change) + ")";
    });
    auto open = [](const std::string& name) {
        return Autoplay::check([name](Autoplay&, std::string& why) { return GameProbe::openDialog(name, &why); });
    };
    auto closed = [](const std::string& name) {
        return Autoplay::waitUntil([name] { return !GameProbe::isDialogUp(name); }, "closing " + name, 3);
    };
    // A host without videos never shows the button: the bot says so and goes on.
    auto offered = std::make_shared<bool>(false);
    auto lookForVideo = [offered](Autoplay& bot, std::string&) {
        *offered = reachable("Button_Video");
        if (*offered)
            return Progress::Done;
        if (bot.actionSeconds() > 8) {
            bot.say("no video offered");
            return Progress::Done;
        }
        return Progress::Pending;
    };
    auto videoOffered = [offered] { return *offered; };
    steps.push_back({"video-offer", {lookForVideo, when(videoOffered, {keepGold, Autoplay::tap("Button_Video")}, "")}});
    steps.push_back({"video-reward",
                     {when(videoOffered,
                           {Autoplay::waitUntil([before] { return gold() > *before; }, "paying the video", 12), Autoplay::wait(0.3),
                            goldGain},
                           "")}});
    steps.push_back({"rate-us", {Autoplay::wait(2.5), open("UIRateUs"), Autoplay::wait(0.6)}});
    steps.push_back({"rate-us-followed", {keepGold, Autoplay::tap("Button_RateUs"), closed("UIRateUs"), goldGain}});
    steps.push_back({"sticker-picker", {open("UISign"), Autoplay::wait(0.8), remark([] { return lockedStickers(); })}});
    steps.push_back({"sticker-unlocked", {keepGold, tapLockedSticker(), Autoplay::wait(1.0), goldGain,
                                          remark([] { return lockedStickers(); })}});
    steps.push_back({"sticker-closed", {Autoplay::tap("Button_Close"), closed("UISign"), Autoplay::wait(0.3)}, false});
    steps.push_back({"introduction", {pickStage, Autoplay::wait(1.4)}});
    steps.push_back({"treatment", {Autoplay::waitForScreen("UITeeth", 6), Autoplay::wait(1.0)}});
}
