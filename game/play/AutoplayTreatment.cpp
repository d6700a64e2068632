// The autoplay bot's steps on the treatment scene (UITeeth). standardSteps() calls this once
// the scene is up and goes home afterwards; see Autoplay.h.
//
// Every patient in turn: its dark mouth, the lamp, then the treatment to the last care item
// (a prop held half way for a picture on the way), the mouth props' close-ups played by
// AutoplayMouth.cpp. A bar with a tool not bought yet is treated as far as the others go. A
// patient whose stage cannot be picked yet is opened directly.
#include "game/play/AutoplayMouth.h"
#include "game/play/AutoplaySteps.h"

#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/play/GameProbe.h"
#include "game/data/TRTeethData.h"
#include "game/data/TRUserData.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/treatment/UITeeth.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"
#include "engine/platform/KeyValueStore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace autoplay;

namespace {

constexpr double kLampSeconds = 2.7;     // the mask's fade and the lamp's arm sliding away
constexpr double kPageSeconds = 1.2;     // a page button's squash and the bar's slide
constexpr int kMoveFrames = 10;          // finger moves from the bar to a target

// Opens the treatment of `role` (0 to 5): through the patient selection when its stage can be
// picked there, else straight away.
Action openPatient(int role) {
    auto state = std::make_shared<int>(0);  // 0 start, 1 waiting for the selection, 2 for the scene
    return [role, state](Autoplay& bot, std::string& why) {
        UITeeth* teeth = treatmentScene();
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
            } else if (open && bot.actionSeconds() < 4) {
                return Progress::Pending;  // the selection is still coming in
            } else {
                bot.say("stage " + std::to_string(role + 1) + " not open yet: opened directly");
                TRTeethData::getInstance()->setRoleResPath(role);
                GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
            }
            *state = 2;
            return Progress::Pending;
        }
        teeth = treatmentScene();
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

int pageInView(UITeeth* teeth) {
    engine::Node* left = teeth->findRoleOptional("Button_ChangeLeft");
    return left && left->isVisible() ? 1 : 0;
}

// ---- treating a patient to the end: page by page each prop goes to its nearest target until
// its care item is done. Decoys come first (the dialogs offer them until picked), the lock
// dialogs get a free style and, when the gold allows, a locked one bought; the filler's
// close-up is touched. Every action gets a line (prop, tooth, result) and every dialog, the
// close-up, the drill and a decoy at work and the lightning a picture.
struct TreatPlan {
    enum Phase { Choose, Page, PageWait, Lift, Move, Watch, Finish, Done };
    std::string role;
    Phase phase = Choose;
    std::string prop;
    std::string kind;   // the prop's defect kind
    int tooth = 0;      // the tooth it went to
    int frame = 0;
    double since = 0;   // game time the phase began
    double dialogSince = -1;
    std::string dialog;  // the dialog being handled
    int dialogTaps = 0;
    double decoyAt = -1;  // when a decoy was picked, in action seconds
    engine::Vec2 from, to;
    std::map<std::string, int> tries;  // per prop: drops made
    std::set<std::string> pictures;    // one picture of each kind is enough
    bool bought = false;  // one locked style bought per visit
    std::string boughtStyle;  // to be picked by the next tap
    bool dragShown = false;
    std::vector<std::string> seenLines;
};

const char* const kToothDialogs[] = {"UISelPhone", "UISelMoPing", "UISelYaShua", "UISelYagu", "UISelTeeth",
                                     "UITianChongQi"};

std::string dialogUp() {
    for (const char* name : kToothDialogs)
        if (GameProbe::isDialogUp(name))
            return name;
    return "";
}

bool pictureOnce(Autoplay& bot, TreatPlan& plan, const std::string& what, const std::string& text) {
    if (!plan.pictures.insert(what).second)
        return false;
    bot.tell(text, plan.role + "-" + what);
    return true;
}

// What the item dialog offers, as the reachable choices' indices.
std::vector<int> choicesOffered() {
    std::vector<int> offered;
    for (int i = 0; i < 3; ++i)
        if (GameProbe::findTapTarget("Img_Prop_" + std::to_string(i)))
            offered.push_back(i);
    return offered;
}

// A lock dialog's choice: a locked style when gold allows one purchase a visit (it is bought,
// then picked), else the first free one.
std::string lockChoice(TreatPlan& plan, const std::string& prefix, int count, const char* keyPattern, bool* buying) {
    *buying = false;
    if (!plan.bought && TRUserData::getPlayerGoldValue("Gold", 0) >= UISelLockDialog::kPrice)
        for (int i = 0; i < count; ++i)
            if (engine::KeyValueStore::getInstance().getIntegerForKey(NodeHelper::formatName(keyPattern, i), 0) == 0) {
                *buying = true;
                return prefix + std::to_string(i + 1);
            }
    for (int i = 0; i < count; ++i)
        if (engine::KeyValueStore::getInstance().getIntegerForKey(NodeHelper::formatName(keyPattern, i), 0) != 0)
            return prefix + std::to_string(i + 1);
    return "Button_Close";
}

// One frame of handling the dialog in front; false when it could not be handled.
bool handleDialog(Autoplay& bot, TreatPlan& plan, const std::string& dialog, std::string& why) {
    if (plan.dialog != dialog) {
        plan.dialog = dialog;
        plan.dialogSince = bot.actionSeconds();
        plan.dialogTaps = 0;
    }
    const double open = bot.actionSeconds() - plan.dialogSince;
    if (open < 1.0 || (plan.dialogTaps > 0 && open < 1.0 + 2.2 * plan.dialogTaps))
        return true;  // popping in, or the last tap's squash and its answer
    if (plan.dialogTaps > 4) {
        why = dialog + " did not answer";
        return false;
    }
    if (plan.dialogTaps == 0)
        pictureOnce(bot, plan, dialog, dialog + " is up for " + plan.prop);
    if (dialog == "UITianChongQi") {
        if (plan.dialogTaps == 0) {
            engine::Widget* area = GameProbe::findTapTarget("Panel_Touch");
            if (!area) {
                why = "the filler close-up has no Panel_Touch";
                return false;
            }
            GameProbe::tapAt(GameProbe::centreOf(area));
            bot.tell("the filler is touched");
            ++plan.dialogTaps;
            plan.dialogSince = bot.actionSeconds() - 1.0 - 2.2 + 0.45;  // the paste half in, 0.45 s on
        } else if (plan.dialogTaps == 1) {
            pictureOnce(bot, plan, "filler-paste", "the paste goes in");
            plan.dialogTaps = 2;
        }
        return true;  // then the close-up closes by itself
    }
    std::string choice;
    bool buying = false;
    if (!plan.boughtStyle.empty()) {
        choice = plan.boughtStyle;  // a second tap picks what was just bought
        plan.boughtStyle.clear();
    } else if (dialog == "UISelYagu") {
        choice = lockChoice(plan, "Button_Yg_", 12, "YaGuLock%d", &buying);
    } else if (dialog == "UISelTeeth") {
        choice = lockChoice(plan, "Button__Teeth_", 9, "TeethLock%d", &buying);
    } else {
        // The decoys (the higher numbers) while offered, then the real tool.
        const std::vector<int> offered = choicesOffered();
        choice = offered.empty() ? "Button_Close" : "Img_Prop_" + std::to_string(offered.back());
        if (!offered.empty() && offered.back() > 0)
            plan.decoyAt = bot.actionSeconds();
    }
    if (!GameProbe::tap(choice, &why))
        return false;
    if (buying) {
        plan.bought = true;
        plan.boughtStyle = choice;
        bot.tell("bought " + choice + " for " + std::to_string(UISelLockDialog::kPrice) + " gold");
    } else {
        bot.tell(dialog + ": " + choice);
    }
    ++plan.dialogTaps;
    return true;
}

// The bar's next prop to use: the first not done, unlocked, with a target left, tried less
// than four times (a prop without an action yet only flies back).
engine::Node* nextProp(UITeeth* teeth, TreatPlan& plan) {
    engine::Node* bar = teeth->getPropBar();
    if (!bar)
        return nullptr;
    for (engine::Node* prop : bar->getChildren()) {
        const std::string& name = prop->getName();
        if (TRTeethData::getInstance()->getHuliItemStutas(name) || prop->getChildByName("Panel_Lock"))
            continue;
        if (!teeth->findPropTarget(name) || plan.tries[name] >= 4)
            continue;
        return prop;
    }
    return nullptr;
}

// Whether every prop still to do is locked (a patient whose bar holds a tool not bought yet).
bool lockedLeft(UITeeth* teeth) {
    bool any = false;
    for (engine::Node* prop : teeth->getPropBar()->getChildren()) {
        if (TRTeethData::getInstance()->getHuliItemStutas(prop->getName()))
            continue;
        if (!prop->getChildByName("Panel_Lock"))
            return false;
        any = true;
    }
    return any;
}

std::string resultOf(const TreatPlan& plan) {
    if (plan.kind.empty())
        return "done";
    std::vector<T_TeethData> left;
    TRTeethData::getInstance()->findEligibleTeeth(plan.kind, left);
    const bool cleared =
        std::none_of(left.begin(), left.end(), [&plan](const T_TeethData& t) { return t.ID == plan.tooth; });
    std::string text = cleared ? plan.kind + " cleared" : "no change";
    if (TRTeethData::getInstance()->getHuliItemStutas(plan.prop))
        text += ", item done";
    return text;
}

Action treatToTheEnd(std::shared_ptr<TreatPlan> plan) {
    return [plan](Autoplay& bot, std::string& why) {
        UITeeth* teeth = treatmentScene();
        if (plan->phase == TreatPlan::Finish || plan->phase == TreatPlan::Done) {
            if (GameProbe::currentScreen() == "UITeeth" && bot.actionSeconds() - plan->since < 4)
                return Progress::Pending;
            bot.say("treated; stage stored: " + std::string(TRUserData::getGameStageStutas(
                                                     "ColumnName_Stage%d", TRTeethData::getInstance()->getRoleResIndex(), false)
                                                     ? "yes"
                                                     : "no"));
            return Progress::Done;
        }
        if (!teeth) {
            why = "the treatment scene went away";
            return Progress::Failed;
        }
        for (;;) {
            switch (plan->phase) {
            case TreatPlan::Choose: {
                if (teeth->getDragIcon() || !dialogUp().empty())
                    return Progress::Pending;
                if (!teeth->getPropLayout() || !teeth->getPropLayout()->isVisible()) {
                    bot.tell("every care item is done");
                    plan->phase = TreatPlan::Finish;
                    plan->since = bot.actionSeconds();
                    return Progress::Pending;
                }
                engine::Node* prop = nextProp(teeth, *plan);
                if (!prop && lockedLeft(teeth)) {
                    bot.tell("only locked tools are left");
                    plan->phase = TreatPlan::Done;
                    plan->since = bot.actionSeconds() - 4;
                    return Progress::Pending;
                }
                if (!prop) {
                    why = "no prop is left to use and the treatment is not over";
                    return Progress::Failed;
                }
                plan->prop = prop->getName();
                const char* kind = treatment::propDefectKind(plan->prop);
                plan->kind = kind ? kind : "";
                plan->phase = TreatPlan::Page;
                continue;
            }
            case TreatPlan::Page: {
                engine::Node* prop = teeth->getTargetProp(plan->prop);
                const int page = prop->getPositionX() >= UITeeth::kPageWidth ? 1 : 0;
                if (page == pageInView(teeth)) {
                    plan->phase = TreatPlan::Lift;
                    continue;
                }
                if (!GameProbe::tap(page == 1 ? "Button_ChangeRight" : "Button_ChangeLeft"))
                    return Progress::Pending;  // the button is in its squash
                plan->since = bot.actionSeconds();
                plan->phase = TreatPlan::PageWait;
                return Progress::Pending;
            }
            case TreatPlan::PageWait:
                if (bot.actionSeconds() - plan->since < kPageSeconds)
                    return Progress::Pending;
                plan->phase = TreatPlan::Page;
                continue;
            case TreatPlan::Lift: {
                engine::Node* prop = teeth->getTargetProp(plan->prop);
                engine::Node* target = teeth->findPropTarget(plan->prop);
                plan->from = GameProbe::centreOf(prop);
                plan->to = UITeeth::worldPositionOf(target);
                plan->tooth = target->getTag();
                GameProbe::touchDown(plan->from);
                if (!teeth->getDragIcon()) {
                    GameProbe::touchUp(plan->from);
                    why = plan->prop + " does not lift";
                    return Progress::Failed;
                }
                ++plan->tries[plan->prop];
                plan->frame = 0;
                plan->phase = TreatPlan::Move;
                return Progress::Pending;
            }
            case TreatPlan::Move: {
                ++plan->frame;
                const float t = static_cast<float>(plan->frame) / kMoveFrames;
                if (teeth->isDragging())
                    GameProbe::touchMove(plan->from + (plan->to - plan->from) * std::min(t, 1.0f));
                if (!plan->dragShown && plan->frame == kMoveFrames / 2) {
                    plan->dragShown = true;
                    bot.tell(plan->prop + " half way", plan->role + "-drag");
                    return Progress::Pending;
                }
                if (plan->frame <= kMoveFrames + 1)
                    return Progress::Pending;
                GameProbe::touchUp(plan->to);
                plan->since = bot.actionSeconds();
                plan->dialog.clear();
                plan->phase = TreatPlan::Watch;
                return Progress::Pending;
            }
            case TreatPlan::Watch: {
                const double at = bot.actionSeconds() - plan->since;
                autoplay::pictureMouthAtWork(bot);
                if (!autoplay::playMouthCloseUp(bot).empty())
                    return Progress::Pending;
                const std::string dialog = dialogUp();
                if (!dialog.empty())
                    return handleDialog(bot, *plan, dialog, why) ? Progress::Pending : Progress::Failed;
                // The moments worth a picture, each once.
                if (plan->prop == "dj_zt01" && at > 1.8)
                    pictureOnce(bot, *plan, "drill", "the drill whirs in the hole of tooth " + std::to_string(plan->tooth));
                if (plan->prop == "dj_cz" && at > 0.9)
                    pictureOnce(bot, *plan, "lightning", "lightning knocks the teeth out");
                if (plan->decoyAt >= 0) {
                    // A decoy at work shows best a moment into its act.
                    const double decoy = bot.actionSeconds() - plan->decoyAt;
                    if (plan->prop == "dj_yksj" && decoy > 2.4)
                        pictureOnce(bot, *plan, "toothpick-squeezed", "the toothpick bends on tooth " + std::to_string(plan->tooth));
                    if (plan->prop == "dj_yksj" && !GameProbe::findAll("Sprite_YaqianTip").empty())
                        pictureOnce(bot, *plan, "toothpick", "the toothpick snaps");
                    if (plan->prop == "dj_mfp" && decoy > 2.6)
                        pictureOnce(bot, *plan, "power-drill", "the power drill works on a broken tooth");
                    if (plan->prop == "dj_mfp" && decoy > 4.6)
                        pictureOnce(bot, *plan, "smoke", "the power drill ends in smoke");
                }
                if (teeth->getDragIcon() || !teeth->getPropLayout()->isVisible()) {
                    if (at > std::max(30.0, autoplay::mouthPropSeconds(plan->prop))) {
                        why = plan->prop + " did not come back to the bar";
                        return Progress::Failed;
                    }
                    if (teeth->getDragIcon())
                        return Progress::Pending;
                }
                if (at < 0.3)
                    return Progress::Pending;  // a dialog may be on its way in
                bot.tell(plan->prop + " on tooth " + std::to_string(plan->tooth) + ": " + resultOf(*plan));
                plan->decoyAt = -1;
                if (plan->prop == "dj_yg" && TRTeethData::getInstance()->getHuliItemStutas("dj_yg"))
                    pictureOnce(bot, *plan, "braces", "the braces are on");
                if ((plan->prop == "dj_cz" || plan->prop == "dj_qz") &&
                    TRTeethData::getInstance()->getHuliItemStutas(plan->prop))
                    pictureOnce(bot, *plan, "new-teeth", "the new tooth styles");
                plan->phase = TreatPlan::Choose;
                return Progress::Pending;  // a picture shows this moment, not the next lift
            }
            case TreatPlan::Finish:
            case TreatPlan::Done:
                return Progress::Pending;
            }
        }
    };
}

}  // namespace

void addTreatmentAutoplaySteps(std::vector<Autoplay::Step>& steps) {
    for (int role = 0; role < TRTeethData::kRoleCount; ++role) {
        const std::string name = lower(TRTeethData::roleName(role));
        steps.push_back({name + "-dark", {openPatient(role), Autoplay::wait(0.3)}});
        steps.push_back({name + "-lit", {Autoplay::tap("Img_Light"), Autoplay::wait(kLampSeconds)}});
        // Each patient is treated to the end as far as the tools bought allow; a locked tool is
        // bought through its inquiry dialog and then used too; then the result screen.
        auto treat = std::make_shared<TreatPlan>();
        treat->role = name;
        steps.push_back({name + "-treated", {treatToTheEnd(treat)}});
        if (role != 0) {
            auto bought = std::make_shared<TreatPlan>();
            bought->role = name;
            addLockedToolAutoplaySteps(steps, role, treatToTheEnd(bought));
        }
        addResultAutoplaySteps(steps, role);
    }
}
