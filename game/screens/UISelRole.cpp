/*
 * Builds the patient selection from the layout and the saved stage, koala and gold values, then
 * routes taps by node name. A stage tap goes through the button press and a head tap goes directly
 * to choosePatient, which stores the role, shows the introduction and ends in the treatment scene.
 * busy_ is raised on both paths and is lowered only by onCreate, so later taps are dropped while
 * the back key still answers. Purchases, mini-game rewards and the gold broadcast reach the label
 * through updateGold.
 */
#include "game/screens/UISelRole.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "game/app/BackgroundMusic.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/data/TRUserData.h"
#include "game/minigames/miniGameHost.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIVideo.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <cmath>
#include <cstdlib>

namespace {

// About 70 percent of full opacity (178 of 255), so the stages stay faintly visible behind the
// introduction.
constexpr std::uint8_t kNoticeOpacity = 178;
constexpr float kGoldRefreshDelay = 1.0f;
const engine::Vec2 kVideoOffset{142.85715f, 62.42497f};  // from the bottom-right corner

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

bool kaolaBought() { return store().getIntegerForKey("Kaola", 0) == 1; }

// The decimal number after `prefix` in `name`; 0 when there is none.
int numberAfter(const std::string& name, const std::string& prefix) {
    // The name must start with the prefix, which onTouchEvent checks first: "Img_Stage_3" gives 3.
    // A result of 0 is turned away by the range checks in stageTapped and headTapped.
    return std::atoi(name.c_str() + prefix.size());
}

void setTouch(engine::Node* node, bool enabled) {
    // The cast gives null for a missing node as well as for one that is not a widget, so callers
    // can pass the result of find unchecked.
    if (auto* widget = dynamic_cast<engine::Widget*>(node))
        widget->setTouchEnabled(enabled);
}

engine::Action* pulse(int index) {
    // Each head pulses a little slower than the one before, so they drift out of step: index 0
    // takes 1.0 s each way, index 5 takes 1.25 s.
    const float seconds = 1.0f + 0.05f * static_cast<float>(index);
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(seconds, 0.8f), engine::ScaleTo::create(seconds, 1)));
}

}  // namespace

// Returns null when the layout did not load or has no such node, and logs both; callers have to
// allow for it.
engine::Node* UISelRole::find(const std::string& name) const {
    engine::Node* node = root_ ? root_->findWithByName(name.c_str()) : nullptr;
    if (!node)
        engine::log("UISelRole: no node %s", name.c_str());
    return node;
}

void UISelRole::onCreate(void*) {
    busy_ = false;
    backKeyArmed_ = true;
    rewardPending_ = false;
    initLayer();
    updateGold();
    updateStageButtonStutas();
    GameApp::getInstance()->setAdView(false, this);
}

void UISelRole::initLayer() {
    root_ = LoadUIFile("SelectRole.csb");
    if (!root_)
        return;
    addChild(root_);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (engine::Node* role = find("Img_Role"))
        role->setPosition(role->getPosition().x, visible.height);
    if (kaolaBought())
        if (engine::Node* lock = find("Panel_Lock"))
            lock->setVisible(false);
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    screenhelpers::showFrame(find("Font_Mini"), chinese ? "pt_an_mini_cn.png" : "pt_an_mini_en.png");

    // Measured from the right edge, so the video button keeps its distance on wider screens: a
    // width of 960 puts it at x = 817.14. The pointer passed to UIVideo::create refers to this
    // local and is good only until initLayer returns.
    engine::Vec2 videoAt(visible.width - kVideoOffset.x, kVideoOffset.y);
    if (engine::Node* holder = find("Panel_3"))
        if (UIVideo* video = UIVideo::create(&videoAt))
            holder->addChild(video);
}

void UISelRole::updateGold() {
    screenhelpers::showText(find("Text_Gold"), std::to_string(TRUserData::getPlayerGoldValue("Gold", 0)));
}

void UISelRole::updateStageButtonStutas() {
    if (!root_)
        return;
    // Set once the first untreated stage is met; that one is current and later untreated ones are
    // locked. With stages 1 and 2 treated, 3 is current and 4 to 6 are locked. A treated stage
    // after a gap stays open.
    bool currentFound = false;
    for (int n = 1; n <= kStages; ++n) {
        // Node names count from 1, saved stages and role pictures from 0: "Img_Head_3" shows
        // "role_2_1.png".
        const int i = n - 1;
        engine::Node* stage = find("Img_Stage_" + std::to_string(n));
        engine::Node* head = find("Img_Head_" + std::to_string(n));
        if (!stage || !head)
            continue;
        if (engine::Node* number = stage->getChildByName("Number"))
            number->setLocalZOrder(2);

        const bool treated = TRUserData::getGameStageStutas("ColumnName_Stage%d", i, false);
        if (treated || !currentFound) {
            screenhelpers::showFrame(head, NodeHelper::formatName("role_%d_1.png", i));
            setTouch(head, true);
            setTouch(stage, true);
            head->runAction(pulse(i));
        }
        if (treated) {
            screenhelpers::showFrame(stage, "select_gk_1.png");
        } else if (!currentFound) {
            currentFound = true;
            // The current stage keeps its own picture; the blinking sprite is a child laid over
            // its middle.
            if (engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("select_gk_1.png")) {
                const engine::Size size = stage->getContentSize();
                glow->setPosition(size.width / 2, size.height / 2);
                stage->addChild(glow);
                glow->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("select_gk_%d.png", 1, 2, 0.2f)));
            }
        } else {
            screenhelpers::showFrame(head, NodeHelper::formatName("role_%d_0.png", i));
            setTouch(head, false);
            setTouch(stage, false);
        }
    }
    // Stages switched on here are routed too, whatever the layout's own touch settings were.
    root_->resetWidgetTouchEvent("Img_Stage_");
    root_->resetWidgetTouchEvent("Img_Head_");
    if (engine::Node* lock = find("Panel_Lock"))
        lock->setLocalZOrder(3);
    if (engine::Node* notice = find("Panel_Notice")) {
        // The notice stays in the layout, unseen and letting taps through, until updateRoleNotice
        // switches it on. With the cascade off, its opacity does not fade its children.
        setTouch(notice, false);
        notice->setCascadeOpacityEnabled(false);
        notice->setOpacity(0);
    }
}

void UISelRole::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || busy_)
        return;
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (name.rfind("Img_Stage_", 0) == 0) {
        stageTapped(widget, numberAfter(name, "Img_Stage_"));
    } else if (name.rfind("Img_Head_", 0) == 0) {
        headTapped(widget, numberAfter(name, "Img_Head_"));
    } else if (name == "Panel_Lock") {
        buyKaola();
    } else if (name == "Img_Gold") {
        playClickSound();
        if (widget) {
            // A quick second tap would otherwise start the bounce from a half-finished scale.
            widget->stopAllActions();
            widget->setScale(1);
            widget->runAction(NodeHelper::createRebound2Animate());
        }
    } else if (name == "Button_Home") {
        pressButton(widget, [widget] {
            if (widget)
                widget->setTouchEnabled(true);
            GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
        });
    } else if (name == "Button_Mini") {
        openMiniGames();
    }
}

void UISelRole::stageTapped(engine::Widget* stage, int number) {
    if (number < 1 || number > kStages)
        return;
    // Raised before the press animation, so a tap on another stage during it cannot choose a
    // second patient.
    busy_ = true;
    pressButton(stage, [this, number] { choosePatient(number); });
}

void UISelRole::headTapped(engine::Widget* head, int number) {
    playClickSound();
    if (number < 1 || number > kStages)
        return;
    // The last stage is the koala's: its head plays the click but chooses nothing until it is
    // bought.
    if (number == kStages && !kaolaBought())
        return;
    if (head) {
        // Ends the endless pulse started by updateStageButtonStutas.
        head->stopAllActions();
        head->setTouchEnabled(false);
    }
    busy_ = true;
    choosePatient(number);
}

void UISelRole::choosePatient(int stage) {
    // Must come before updateRoleNotice, which reads the role back to pick the picture and the
    // text. Stage 4 is stored as index 3.
    TRTeethData::getInstance()->setRoleResPath(stage - 1);
    updateRoleNotice();
    GameApp::getInstance()->showInterAD();
}

void UISelRole::updateRoleNotice() {
    const std::string role = TRTeethData::getInstance()->getRoleResPath();
    auto* picture = dynamic_cast<engine::ImageView*>(find("Img_Role"));
    if (picture)
        picture->loadTexture("ImgRes/Photo_" + role + ".png");

    // The panel serves as a template: the label takes its anchor, position, colour and wrapping
    // width, and becomes its sibling rather than its child.
    if (auto* word = dynamic_cast<engine::Layout*>(find("Panel_Word")); word && word->getParent()) {
        const LocaLanguage* language = LocaLanguage::getInstance();
        engine::LabelBMFont* label = engine::LabelBMFont::create(
            language->getLocaLanguage(role), language->getBMFontName() + ".fnt",
            std::trunc(word->getContentSize().width), engine::TextAlignment::Left);
        if (label) {
            label->setAnchorPoint(word->getAnchorPoint());
            label->setPosition(word->getPosition());
            label->setColor(word->getBackgroundColor());
            label->setScale(0.95f);
            word->getParent()->addChild(label);
        }
    }

    if (engine::Node* notice = find("Panel_Notice")) {
        setTouch(notice, true);  // blocks the stages beneath during the introduction
        notice->setOpacity(kNoticeOpacity);
    }

    // The sequence below runs on the picture; without one the scene changes at once, with no
    // introduction.
    if (!picture) {
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        return;
    }
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // The drop and the wait add up to 3.5 s before the scene changes. With a visible height of
    // 1136 and a picture 500 high, the target y is (1136 - 500) * 0.5 = 318.
    picture->runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(
            engine::MoveTo::create(kDropSeconds, {320, (height - picture->getContentSize().height) * 0.5f})),
        engine::DelayTime::create(kNoticeSeconds),
        engine::CallFunc::create([] { GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr); })));
}

void UISelRole::buyKaola() {
    // Once bought, the lock is gone; a second tap that still reaches it must not pay again.
    if (kaolaBought())
        return;
    const int gold = TRUserData::getPlayerGoldValue("Gold", 0);
    // Exactly 900 gold is enough and leaves 0; with less, the tap does nothing.
    if (gold < kKaolaPrice)
        return;
    {
        engine::KeyValueStore::Group purchase(store());  // the price and the patient together
        TRUserData::setPlayerGoldValue("Gold", gold - kKaolaPrice);
        store().setIntegerForKey("Kaola", 1);
    }
    if (engine::Node* lock = find("Panel_Lock")) {
        lock->setVisible(false);
        setTouch(lock, false);
    }
    updateGold();
    GameApp::getInstance()->trackEvent("TrackEvent_Panda");
}

void UISelRole::openMiniGames() {
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    playClickSound();
    // The callback holds this screen's pointer, so the screen has to live until the pack has
    // reported its closing.
    miniGameHost::open(miniGameHost::Opening::Selector, chinese, "hl_zs.png", [this](int code) { miniGamesCallBack(code); });
}

void UISelRole::miniGamesCallBack(int code) {
    if (code == 1) {
        // Only a flag, so several wins before the pack closes still pay one reward.
        rewardPending_ = true;
        return;
    }
    if (code != -1)
        return;
    BackgroundMusic::start();
    if (rewardPending_) {
        rewardPending_ = false;
        screenhelpers::payReward(1);
        // The label is read again a second after the reward is paid, not at once.
        runAction(engine::Sequence::create(engine::DelayTime::create(kGoldRefreshDelay),
                                           engine::CallFunc::create([this] { updateGold(); })));
    }
    // The key press that closed the pack reaches this screen too; it must not leave.
    backKeyArmed_ = false;
}

void UISelRole::onNotify(unsigned int code, void*) {
    if (code == kNotifyGoldChanged)
        updateGold();
}

void UISelRole::backKeyPressed() {
    // The first press after the pack closes only re-arms the key; the next one goes to the main
    // menu.
    if (!backKeyArmed_) {
        backKeyArmed_ = true;
        return;
    }
    GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
}
