// The prop bar: building it with its locks and question marks, the care list, the two pages,
// and the prompts (pulsing prop, hint hand, help text, target arrows, blinking page button).
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

// Each prompt action carries its own tag, so it can be found or stopped alone: showHelp replaces a
// running fade without stopping the endless rocking that initHelp started on the same node.
constexpr int kPulseTag = 0x7e01;
constexpr int kBlinkTag = 0x7e02;
constexpr int kHelpFadeTag = 0x7e03;
constexpr std::uint8_t kGrey = 125;

// A prop unlocked by a stored key: the pliers and the microscope.
struct LockKey {
    const char* prop;
    const char* key;
};
constexpr LockKey kLockKeys[] = {{"dj_qz", "QianZi"}, {"dj_xwj", "XianWJ"}};

// A stored 1 means unlocked and strips the prop's children, its lock among them. Other values, as
// well as the default 0 of a key never written, leave the prop locked and grey.
void applyLock(engine::Node* prop) {
    for (const LockKey& lock : kLockKeys) {
        if (prop->getName() != lock.prop)
            continue;
        if (engine::KeyValueStore::getInstance().getIntegerForKey(lock.key, 0) == 1) {
            prop->removeAllChildrenWithCleanup(true);
            return;
        }
        // The prop greys; its lock keeps its own colour.
        prop->setColor({kGrey, kGrey, kGrey});
        prop->setCascadeColorEnabled(false);
        if (engine::Node* overlay = prop->getChildByName("Panel_Lock"))
            overlay->setCascadeColorEnabled(false);
    }
}

// The page of a bar prop: page p holds the x strictly between p and p + 1 page widths.
int pageOf(const engine::Node* prop, int page) {
    // x is the prop's place inside the bar, so sliding the bar does not change its page. Page 1
    // covers the x between one and two page widths; a prop exactly on an edge belongs to neither
    // neighbour and gives -1 for both.
    const float x = prop->getPositionX();
    const float left = static_cast<float>(page) * UITeeth::kPageWidth;
    return x > left && x < left + UITeeth::kPageWidth ? page : -1;
}

}  // namespace

void UITeeth::initProp(int variant) {
    const std::string file = "UIProp_" + TRTeethData::getInstance()->getRoleResPath() + "_" + std::to_string(variant) + ".csb";
    propLayout_ = LoadUIFile(file.c_str());
    if (!propLayout_)
        return;
    propLayout_->setPosition(0, 90);
    addChild(propLayout_);
    engine::Node* bar = getPropBar();
    if (!bar)
        return;
    for (engine::Node* prop : bar->getChildren()) {
        // The lock step comes first. An unlocked prop loses its children here, a question mark
        // included, so the test below finds none and the prop keeps its colours; a locked prop
        // that has one ends up black instead of grey.
        applyLock(prop);
        if (prop->getChildByName("Sprite_WenHao")) {
            // A black silhouette under a coloured question mark until the prop is known.
            prop->setCascadeColorEnabled(false);
            prop->setColor({0, 0, 0});
        }
    }
}

void UITeeth::initHuli() {
    TRTeethData* data = TRTeethData::getInstance();
    // Clearing first keeps a second call from piling new items on the old list. The names come
    // from the bar's image children, so initProp has to run before this; dj_gou, for example, gets
    // the picture hl_dj_gou.png.
    data->clearHuliData();
    engine::Node* bar = propLayout_ ? getPropBar() : nullptr;
    for (engine::Node* prop : treatment::imageChildren(bar))
        data->initHuliData(0, prop->getName(), "hl_" + prop->getName() + ".png", false);
}

void UITeeth::initHelp() {
    engine::Node* help = findRole("Sprite_Help");
    if (!help)
        return;
    help->setVisible(false);
    help->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateBy::create(0.5f, 10), engine::RotateBy::create(0.5f, -10))));
}

void UITeeth::showHelp(const std::string& frame) {
    engine::Node* help = findRole("Sprite_Help");
    if (!help)
        return;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    if (!frames.findSpriteFrame(frame))
        frames.addSpriteFramesWithFile("ImgRes/Help.plist");
    treatment::showFrame(help, frame);
    help->setVisible(true);
    help->setOpacity(0);
    // A fade-out left from hideHelp would work against the new fade-in, so it is stopped. Each
    // call starts from fully clear, even if the help is already on screen.
    help->stopActionByTag(kHelpFadeTag);
    engine::Action* fade = engine::FadeTo::create(1, 255);
    fade->setTag(kHelpFadeTag);
    help->runAction(fade);
}

// Fades from the opacity of the moment, so help hidden halfway through its fade-in does not jump.
// The node stays visible at opacity 0.
void UITeeth::hideHelp() {
    engine::Node* help = findRoleOptional("Sprite_Help");
    if (!help)
        return;
    help->stopActionByTag(kHelpFadeTag);
    engine::Action* fade = engine::FadeTo::create(1, 0);
    fade->setTag(kHelpFadeTag);
    help->runAction(fade);
}

void UITeeth::setPropTouchStutas(bool touchable) {
    engine::Node* bar = propLayout_ ? getPropBar() : nullptr;
    if (!bar)
        return;
    for (engine::Node* prop : bar->getChildren())
        if (auto* widget = dynamic_cast<engine::Widget*>(prop))
            widget->setTouchEnabled(touchable);
}

void UITeeth::setRightTouchEnabel(bool touchable) {
    if (auto* button = dynamic_cast<engine::Widget*>(findRole("Button_ChangeRight")))
        button->setTouchEnabled(touchable);
}

// Shows at most one of the two buttons. Values outside the three change nothing, which matters
// because createPropBarChangeAnimate casts a page number to this type.
void UITeeth::showChangeLeftAndRightButton(Change_Button_Type type) {
    if (type != Change_Button_None && type != Change_Button_Left && type != Change_Button_Right)
        return;
    engine::Node* left = findRole("Button_ChangeLeft");
    engine::Node* right = findRole("Button_ChangeRight");
    if (left)
        left->setVisible(type == Change_Button_Left);
    if (right)
        right->setVisible(type == Change_Button_Right);
}

// The difference from - to gives the shift: going from page 0 to 1 moves the bar by minus one page
// width. The page left behind is also cast to the button shown afterwards, so the enumerator
// values must match the page numbers. Both buttons are hidden during the slide, so a second press
// cannot add another MoveBy and leave the bar between pages.
void UITeeth::createPropBarChangeAnimate(int from, int to) {
    engine::Node* bar = getPropBar();
    if (!bar)
        return;
    const auto shown = static_cast<Change_Button_Type>(from);
    bar->runAction(engine::Sequence::create(
        {engine::CallFunc::create([this] { showChangeLeftAndRightButton(Change_Button_None); }),
         engine::MoveBy::create(0.5f, {static_cast<float>(from - to) * kPageWidth, 0}),
         engine::CallFunc::create([this, shown] { showChangeLeftAndRightButton(shown); })}));
}

void UITeeth::onPageButton(engine::Widget* button, int from, int to) {
    if (!button)
        return;
    pressButton(button, [this, button, from, to] {
        // pressButton leaves the button untouchable, so touch comes back here; otherwise the
        // button would not respond the next time it is shown.
        button->setTouchEnabled(true);
        createPropBarChangeAnimate(from, to);
    });
    button->setOpacity(255);  // ends a blink the squash has just stopped
}

// Keeps a single prop pulsing: the pass over the bar ends an earlier pulse and picks the first
// prop whose care item is not done. A new call after an item changes moves the prompt on; with
// nothing left, it just stops the pulse.
void UITeeth::createPropPromptAniate() {
    engine::Node* bar = propLayout_ ? getPropBar() : nullptr;
    if (!bar)
        return;
    TRTeethData* data = TRTeethData::getInstance();
    engine::Node* next = nullptr;
    for (engine::Node* prop : treatment::imageChildren(bar)) {
        if (prop->getActionByTag(kPulseTag)) {
            prop->stopAllActionsByTag(kPulseTag);
            prop->setScale(data->getPropBaseData(prop->getName()).Bar_Scale.x);
        }
        if (!next && !data->getHuliItemStutas(prop->getName()))
            next = prop;
    }
    if (!next)
        return;

    const T_PropBaseData record = data->getPropBaseData(next->getName());
    float rest = record.Bar_Scale.x;
    float peak = record.Bar_Scale.y;
    if (rest <= 0) {
        // A prop without a record would pulse down to nothing; it pulses around its own size.
        logMissing("prop record " + next->getName());
        rest = next->getScaleX();
        peak = rest * 1.15f;
    }
    engine::Action* pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, peak), engine::ScaleTo::create(0.5f, rest)));
    pulse->setTag(kPulseTag);
    next->runAction(pulse);

    // The hand appears only if the next prop is the bar's very first child, and handShown_ keeps
    // later calls from showing it again. The flag is set before the sprite is created, so a
    // missing picture also uses up the turn.
    if (next != bar->getChildren().front() || handShown_)
        return;
    handShown_ = true;
    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("help_help.png");
    if (!hand)
        return;
    if (hintHand_)
        hintHand_->removeFromParent();
    // The hand is a child of this scene, so both ends are turned from world into scene
    // coordinates. Without Panel_Teeth the two ends are equal and the hand rests on the prop.
    const engine::Vec2 from = convertToNodeSpace(worldPositionOf(next));
    engine::Node* teeth = findRole("Panel_Teeth");
    const engine::Vec2 to = teeth ? convertToNodeSpace(worldPositionOf(teeth)) : from;
    hand->setName("Sprite_HintHand");
    hand->setPosition(from);
    hand->setAnchorPoint({0.1f, 0.75f});
    hand->setScale(0.75f);
    addChild(hand);
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(1, to), engine::MoveTo::create(1, from))));
    hintHand_ = hand;
}

void UITeeth::createJianTouAnimate() {
    engine::Node* bar = propLayout_ ? getPropBar() : nullptr;
    auto* left = dynamic_cast<engine::Widget*>(findRole("Button_ChangeLeft"));
    auto* right = dynamic_cast<engine::Widget*>(findRole("Button_ChangeRight"));
    if (!bar || !left || !right)
        return;
    // A visible left button marks the second page. During a slide both buttons are hidden, so this
    // gives page 0 and the visibility test below prevents a blink.
    const int page = left->isVisible() ? 1 : 0;
    TRTeethData* data = TRTeethData::getInstance();
    for (engine::Node* prop : treatment::imageChildren(bar))
        if (pageOf(prop, page) == page && !data->getHuliItemStutas(prop->getName()))
            return;
    engine::Widget* button = page == 1 ? left : right;
    if (!button->isVisible() || button->getActionByTag(kBlinkTag))
        return;
    engine::Action* blink = engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 255)));
    blink->setTag(kBlinkTag);
    button->runAction(blink);
}

void UITeeth::hidePromptJiantou() {
    engine::Node* arrows = findRole("Panel_Tishi");
    if (!arrows)
        return;
    for (engine::Node* arrow : arrows->getChildren()) {
        arrow->setVisible(false);
        arrow->stopAllActions();
    }
}

// Stopping the old actions first keeps repeated calls from stacking pulses. ScaleTo aims at
// absolute sizes, so an arrow that hidePromptJiantou froze at 0.8 still swings between 0.75 and 1
// afterwards.
void UITeeth::createPromptJiantouAnimate(engine::Node* arrow) {
    if (!arrow)
        return;
    arrow->setVisible(true);
    arrow->stopAllActions();
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.75f), engine::ScaleTo::create(0.5f, 1))));
}

// Props that treat a tooth defect get one arrow for each eligible tooth; the others use a fixed
// arrow or the spots of their mouth sprite, some of them only while their condition holds. Arrows
// of an earlier prop are not hidden here; hidePromptJiantou does that.
void UITeeth::showTargetPromptJiantou(const std::string& propName) {
    engine::Node* arrows = findRole("Panel_Tishi");
    if (!arrows)
        return;
    auto arrow = [this, arrows](const std::string& name) {
        engine::Node* node = treatment::findExact(arrows, name);
        if (!node)
            logMissing(name + " in Panel_Tishi");
        createPromptJiantouAnimate(node);
    };
    TRTeethData* data = TRTeethData::getInstance();

    if (const char* kind = treatment::propDefectKind(propName)) {
        std::vector<T_TeethData> teeth;
        data->findEligibleTeeth(kind, teeth);
        for (const T_TeethData& tooth : teeth)
            arrow("jt_" + std::to_string(tooth.ID));
        return;
    }
    if (propName == "dj_ys") {
        arrow("jt_0_1");
    } else if (propName == "dj_pwj" || propName == "dj_jgq02") {
        if (xijun_)
            arrow("jt_0_1");
    } else if (propName == "dj_xwj" || propName == "dj_nkj01") {
        if (!data->getHuliItemStutas(propName))
            arrow("jt_0_1");
    } else if (propName == "dj_xsg") {
        if (findRoleOptional("Panel_Shui"))
            arrow("jt_0_1");
    } else if (propName == "dj_yaogao" || propName == "dj_tz") {
        const bool ointment = propName == "dj_yaogao";
        const std::string prefix = ointment ? "Img_Ky_" : "Img_Pul_";
        const std::string group = ointment ? "2" : "1";
        // The arrow number is one higher than the spot number: for dj_yaogao the child Img_Ky_0
        // leads to jt_2_1, and for dj_tz the child Img_Pul_3 leads to jt_1_4.
        for (engine::Node* spot : treatment::imageChildren(findRoleOptional(treatment::propMouthSprite(propName)))) {
            const std::string& name = spot->getName();
            if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size())
                continue;
            const std::string digits = name.substr(prefix.size());
            // With at most three characters, digits only, std::stoi can neither throw on text nor
            // overflow; a name such as Img_Ky_2b is passed over.
            if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            arrow("jt_" + group + "_" + std::to_string(std::stoi(digits) + 1));
        }
    } else if (propName == "dj_zj_1") {
        // The arrow is looked up before the call so that a layout without jt_16 is accepted
        // silently; the lambda alone would log it as missing.
        if (findRoleOptional("Panel_KouShui") && treatment::findExact(arrows, "jt_16"))
            arrow("jt_16");
    }
}

// Reveals a prop: white removes the black or grey tint, and the children, such as a question mark
// or lock, go with it.
void UITeeth::getPropStutas(engine::Node* prop, bool) {
    if (!prop)
        return;
    prop->setColor({255, 255, 255});
    prop->removeAllChildrenWithCleanup(true);
    engine::Audio::get().playEffect("Sound/effect1.wav");
}

void UITeeth::clearBlackPropWenHao() {
    if (!dragIcon_)
        return;
    if (engine::Node* prop = getTargetProp(dragIcon_->getName()))
        prop->removeAllChildrenWithCleanup(true);
}
