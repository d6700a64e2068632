// The autoplay bot's steps on the treatment scene (UITeeth). standardSteps() calls this once
// the scene is up and goes home afterwards; see Autoplay.h.
//
// Every patient in turn: its dark mouth, the lamp, a prop held half way to its target, then
// every prop that lifts dragged onto its target and flown back. A patient whose stage cannot
// be picked yet (the stages open one by one as patients are treated) is opened directly.
#include "game/play/Autoplay.h"

#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/data/TRUserData.h"
#include "game/treatment/UITeeth.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

using Progress = Autoplay::Progress;
using Action = Autoplay::Action;

constexpr double kLampSeconds = 2.7;     // the mask's fade and the lamp's arm sliding away
constexpr double kPageSeconds = 1.2;     // a page button's squash and the bar's slide
constexpr double kFlyBackTimeout = 6.0;  // an action's animation and the flight home
constexpr int kMoveFrames = 10;          // finger moves from the bar to a target

UITeeth* scene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Opens the treatment of `role` (0 to 5): through the patient selection when its stage can be
// picked there, else straight away.
Action openPatient(int role) {
    auto state = std::make_shared<int>(0);  // 0 start, 1 waiting for the selection, 2 for the scene
    return [role, state](Autoplay& bot, std::string& why) {
        UITeeth* teeth = scene();
        if (*state == 0) {
            if (teeth && TRTeethData::getInstance()->getRoleResIndex() == role) {
                bot.say("already on the scene");
                *state = 2;
            } else if (GameProbe::currentScreen() != "UISelRole") {
                GameProbe::pressBack();
                *state = 1;
                return Progress::Pending;
            } else {
                *state = 1;
            }
        }
        if (*state == 1) {
            if (GameProbe::currentScreen() != "UISelRole") {
                if (bot.actionSeconds() > 3) {
                    why = "the back key did not lead to the patient selection";
                    return Progress::Failed;
                }
                return Progress::Pending;
            }
            const bool open = role == 0 || TRUserData::getGameStageStutas("ColumnName_Stage%d", role - 1, false);
            const std::string stage = "Img_Stage_" + std::to_string(role + 1);
            if (open && GameProbe::tap(stage)) {
                bot.say("picked by " + stage);
            } else {
                bot.say("stage " + std::to_string(role + 1) + " not open yet: opened directly");
                TRTeethData::getInstance()->setRoleResPath(role);
                GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
            }
            *state = 2;
            return Progress::Pending;
        }
        teeth = scene();
        if (teeth && TRTeethData::getInstance()->getRoleResIndex() == role) {
            bot.say("variant " + std::to_string(teeth->getVariant()));
            return Progress::Done;
        }
        if (bot.actionSeconds() > 8) {
            why = "no treatment scene for " + std::string(TRTeethData::roleName(role));
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

// One prop after the other: page to it, lift it, move it onto its target, let go, wait for
// its flight home. `holdHalfway` stops the first drag half way with the finger down (for a
// picture), `stopBeforeLast` stops before the last prop is lifted (while the treatment is
// still open); the next call of the same plan goes on from there.
struct DragPlan {
    enum Phase { Next, Page, PageWait, Lift, Move, Fly, Done };
    std::vector<std::string> props;
    std::size_t index = 0;
    Phase phase = Next;
    int frame = 0;
    double since = 0;
    engine::Vec2 from, to;
    std::vector<std::string> lifted, locked;
    bool held = false;
    bool stoppedBeforeLast = false;
};

int pageInView(UITeeth* teeth) {
    engine::Node* left = teeth->findRoleOptional("Button_ChangeLeft");
    return left && left->isVisible() ? 1 : 0;
}

Action dragProps(std::shared_ptr<DragPlan> plan, bool holdHalfway, bool stopBeforeLast = false) {
    return [plan, holdHalfway, stopBeforeLast](Autoplay& bot, std::string& why) {
        UITeeth* teeth = scene();
        if (!teeth) {
            why = "the treatment scene went away";
            return Progress::Failed;
        }
        engine::Node* bar = teeth->getPropBar();
        if (!bar) {
            bot.say("no prop bar");
            return Progress::Done;
        }
        if (plan->props.empty() && plan->phase == DragPlan::Next && plan->index == 0)
            for (engine::Node* prop : bar->getChildren())
                plan->props.push_back(prop->getName());

        for (;;) {
            switch (plan->phase) {
            case DragPlan::Next:
                if (plan->index >= plan->props.size()) {
                    plan->phase = DragPlan::Done;
                    continue;
                }
                plan->phase = DragPlan::Page;
                continue;
            case DragPlan::Page: {
                engine::Node* prop = teeth->getTargetProp(plan->props[plan->index]);
                if (!prop) {
                    ++plan->index;
                    plan->phase = DragPlan::Next;
                    continue;
                }
                const int page = prop->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
                if (page == pageInView(teeth)) {
                    plan->phase = DragPlan::Lift;
                    continue;
                }
                if (!GameProbe::tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft")) {
                    if (bot.actionSeconds() > 5) {
                        why = "cannot turn the bar to page " + std::to_string(page);
                        return Progress::Failed;
                    }
                    return Progress::Pending;
                }
                plan->since = bot.actionSeconds();
                plan->phase = DragPlan::PageWait;
                return Progress::Pending;
            }
            case DragPlan::PageWait:
                if (bot.actionSeconds() - plan->since < kPageSeconds)
                    return Progress::Pending;
                plan->phase = DragPlan::Page;
                continue;
            case DragPlan::Lift: {
                if (teeth->getDragIcon())
                    return Progress::Pending;  // the last one still on its way home
                if (stopBeforeLast && !plan->stoppedBeforeLast && plan->index + 1 == plan->props.size()) {
                    plan->stoppedBeforeLast = true;
                    bot.say(std::to_string(plan->lifted.size()) + " props dragged, the last one to go");
                    return Progress::Done;
                }
                const std::string& name = plan->props[plan->index];
                engine::Node* prop = teeth->getTargetProp(name);
                if (prop->getChildByName("Panel_Lock")) {
                    // A touch would open its inquiry dialog: the locked tools have steps of their own.
                    plan->locked.push_back(name);
                    ++plan->index;
                    plan->phase = DragPlan::Next;
                    continue;
                }
                plan->from = GameProbe::centreOf(prop);
                GameProbe::touchDown(plan->from);
                if (!teeth->getDragIcon()) {
                    GameProbe::touchUp(plan->from);
                    plan->locked.push_back(name);
                    ++plan->index;
                    plan->phase = DragPlan::Next;
                    continue;
                }
                engine::Node* target = teeth->findPropTarget(name);
                if (!target)
                    target = teeth->findRoleOptional("Panel_Teeth");
                plan->to = target ? UITeeth::worldPositionOf(target) : engine::Vec2{320, 480};
                plan->lifted.push_back(name);
                plan->frame = 0;
                plan->phase = DragPlan::Move;
                return Progress::Pending;
            }
            case DragPlan::Move: {
                ++plan->frame;
                const float t = static_cast<float>(plan->frame) / kMoveFrames;
                GameProbe::touchMove(plan->from + (plan->to - plan->from) * std::min(t, 1.0f));
                if (holdHalfway && !plan->held && plan->frame == kMoveFrames / 2) {
                    plan->held = true;
                    bot.say(plan->props[plan->index] + " half way");
                    return Progress::Done;
                }
                if (plan->frame <= kMoveFrames + 1)  // one more move on the target
                    return Progress::Pending;
                GameProbe::touchUp(plan->to);
                plan->since = bot.actionSeconds();
                plan->phase = DragPlan::Fly;
                return Progress::Pending;
            }
            case DragPlan::Fly:
                if (teeth->getDragIcon()) {
                    if (bot.actionSeconds() - plan->since > kFlyBackTimeout) {
                        why = plan->props[plan->index] + " did not come back to the bar";
                        return Progress::Failed;
                    }
                    return Progress::Pending;
                }
                ++plan->index;
                plan->phase = DragPlan::Next;
                continue;
            case DragPlan::Done: {
                std::string text = std::to_string(plan->lifted.size()) + " props dragged";
                if (!plan->locked.empty()) {
                    text += "; locked:";
                    for (const std::string& name : plan->locked)
                        text += " " + name;
                }
                bot.say(text);
                return Progress::Done;
            }
            }
        }
    };
}

}  // namespace

void addTreatmentAutoplaySteps(std::vector<Autoplay::Step>& steps) {
    for (int role = 0; role < TRTeethData::kRoleCount; ++role) {
        const std::string name = lower(TRTeethData::roleName(role));
        auto plan = std::make_shared<DragPlan>();
        steps.push_back({name + "-dark", {openPatient(role), Autoplay::wait(0.3)}});
        steps.push_back({name + "-lit", {Autoplay::tap("Img_Light"), Autoplay::wait(kLampSeconds)}});
        steps.push_back({name + "-drag", {dragProps(plan, true)}});
        steps.push_back({name + "-props", {dragProps(plan, false, true)}});
        addCareListAutoplaySteps(steps, role);
        steps.push_back({name + "-last-prop", {dragProps(plan, false)}, false});
        addLockedToolAutoplaySteps(steps, role, dragProps(std::make_shared<DragPlan>(), false));
        addResultAutoplaySteps(steps, role);
    }
}
