/*
 * Shows a dialog that grows out of a locked tool's icon, sells the tool for gold or sets up the
 * slot picker that can win it, and shrinks back into the icon. onCreate clears the stored icon and
 * callback, so createInAnimate has to follow it. Button touches lead, after a press animation, to
 * createOutAnimate, buy or openMiniGameSlotPicker. A purchase and a won game both reach the opener
 * through report. Once leaving_ is set, further buttons and back presses are ignored.
 */
#include "game/sidescreens/UIXunWen.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/app/BackgroundMusic.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRUserData.h"
#include "game/screens/ScreenHelpers.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

// The host's content scale that the pack puts back when it closes.
constexpr float kHostContentScale = 0.833f;

// What a host hands the mini-game pack when it opens it.
struct PackOpening {
    float hostContentScale = 1;
    int language = 0;
    engine::Sprite* unlockIcon = nullptr;  // retained for the pack, which releases it on closing
    float gameScale = 1;
    bool sound = false;
    std::function<void(int)> callback;
    engine::EventListenerKeyboard* keyboard = nullptr;
};

// The pack's slot-picker entry. The mini-game pack is not part of the game yet: opening it
// only says so, and puts back what the pack would have put back on closing (the content
// scale, the icon it would have released), so the dialog stays usable.
void openMiniGameSelSlot(const PackOpening& opening, float contentScaleBefore) {
    // Logged first, because the name is read from the icon whose reference is given up below.
    engine::log("UIXunWen: the mini-game pack is not built yet; the slot picker for %s stays closed (language %d)",
                opening.unlockIcon ? opening.unlockIcon->getName().c_str() : "no icon", opening.language);
    engine::Director::getInstance()->setContentScaleFactor(contentScaleBefore);
    if (opening.unlockIcon)
        opening.unlockIcon->release();
}

}  // namespace

int UIXunWen::packLanguage() { return LocaLanguage::getInstance()->getLanguageType() == "English" ? 0 : 1; }

void UIXunWen::onCreate(void*) {
    callback_ = nullptr;
    propIcon_.reset();
    backKeyArmed_ = true;
    leaving_ = false;
    root_ = LoadUIFile("UIXunWen.csb");
    if (!root_)
        return;
    addChild(root_);
    if (engine::Node* dim = root_->findWithByName("Panel_Parent")) {
        // With cascading off, the panel's zero opacity does not pass to its children, so the dim
        // can fade alone.
        dim->setCascadeOpacityEnabled(false);
        dim->setOpacity(0);
    }
    // Scaled to nothing until createInAnimate lets it grow; without that call the frame stays
    // unseen.
    if (engine::Node* frame = root_->findWithByName("Sprite_Kuang"))
        frame->setScale(0);
    if (LocaLanguage::getInstance()->getLanguageType() == "Chinese") {
        screenhelpers::showFrame(root_->findWithByName("Font_word_Buy"), "cn_buy.png");
        screenhelpers::showFrame(root_->findWithByName("Font_Word_Win"), "cn_win.png");
    }
}

void UIXunWen::onDestroy() {
    NodeHelper::removeOnePlistFile("UIHuLi");
    NodeHelper::removeOnePlistFile("UIXunWen");
    NodeHelper::removeOnePlistFile("Dialog");
}

void UIXunWen::createInAnimate(engine::Node* icon, UnlockCallback callback) {
    propIcon_ = icon;
    callback_ = std::move(callback);
    if (!root_)
        return;
    engine::Node* frame = root_->findWithByName("Sprite_Kuang");
    if (icon && icon->getParent())
        origin_ = icon->getParent()->convertToWorldSpace(icon->getPosition());
    // The dialog shows the tool it sells: the bar's own picture of it.
    auto* bar = dynamic_cast<engine::ImageView*>(icon);
    auto* picture = dynamic_cast<engine::ImageView*>(root_->findWithByName("Img_PropIcon"));
    if (bar && picture && !bar->getImage().getName().empty())
        picture->loadTexture(bar->getImage().getName(), engine::ImageKind::Frame);

    if (frame && frame->getParent()) {
        // The layout's place is read before the frame is moved onto the icon, since it is where
        // the flight ends. origin_ is a world position and needs converting to the frame's parent.
        const engine::Vec2 target = frame->getPosition();
        frame->setPosition(frame->getParent()->convertToNodeSpace(origin_));
        frame->runAction(engine::Sequence::create(
            engine::EaseExponentialIn::create(engine::Spawn::create(engine::ScaleTo::create(kFlySeconds, 1),
                                                                    engine::MoveTo::create(kFlySeconds, target))),
            NodeHelper::createReboundAnimate()));
    }
    if (engine::Node* dim = root_->findWithByName("Panel_Parent"))
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kFlySeconds, kDimOpacity)));
}

void UIXunWen::createOutAnimate() {
    leaving_ = true;
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UIXunWen> keep(this);  // removal runs inside one of our own actions
        removeFromParent();
    });
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    if (engine::Node* dim = root_ ? root_->findWithByName("Panel_Parent") : nullptr)
        dim->runAction(engine::EaseExponentialIn::create(engine::FadeTo::create(kFlySeconds, 0)));
    // With no frame to fly back, the layer runs the removal itself at once; otherwise it is the
    // last step of the frame's sequence.
    if (!frame || !frame->getParent()) {
        runAction(leave);
        return;
    }
    // Closing may come while the frame is still flying in; the old move and scale would compete
    // with the new ones.
    frame->stopAllActions();
    frame->runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(engine::Spawn::create(
            engine::ScaleTo::create(kFlySeconds, 0),
            engine::MoveTo::create(kFlySeconds, frame->getParent()->convertToNodeSpace(origin_)))),
        leave));
}

void UIXunWen::report() {
    if (callback_)
        callback_(propIcon_.get(), true);
}

void UIXunWen::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_ || !isVisible())
        return;
    auto* button = dynamic_cast<engine::Widget*>(sender);
    if (name == "Button_Close") {
        pressButton(button, [this] { createOutAnimate(); });
    } else if (name == "Button_Buy") {
        pressButton(button, [this, button] {
            // Touch is turned on again before buying, because buy() returns silently when the gold
            // is short and the button has to work for another try.
            if (button)
                button->setTouchEnabled(true);
            buy();
        });
    } else if (name == "Button_Win") {
        if (!button)
            return;
        // No click at the tap: it plays when the press is over, as the pack opens.
        button->stopAllActions();
        // Blocks a second tap while the rebound plays. leaving_ is tested again at its end, as the
        // dialog may have started to close meanwhile.
        button->setTouchEnabled(false);
        button->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([this, button] {
            button->setTouchEnabled(true);
            playClickSound();
            if (!leaving_)
                openMiniGameSlotPicker();
        })));
    }
}

void UIXunWen::buy() {
    if (leaving_)
        return;  // a close or another purchase is already under way
    const int gold = TRUserData::getPlayerGoldValue("Gold", 0);
    // Exactly 400 is enough and leaves 0; with 399 nothing happens and the dialog stays open.
    if (gold < kPrice)
        return;
    engine::Audio::get().playEffect("Sound/effect1.wav");
    const std::string prop = propIcon_ ? propIcon_->getName() : "";
    {
        // The inner block ends the group before the opener is told, so the callback does not run
        // inside it.
        engine::KeyValueStore::Group purchase(engine::KeyValueStore::getInstance());  // price and tool together
        TRUserData::setPlayerGoldValue("Gold", gold - kPrice);
        if (prop == "dj_qz")
            engine::KeyValueStore::getInstance().setIntegerForKey("QianZi", 1);
        else if (prop == "dj_xwj")
            engine::KeyValueStore::getInstance().setIntegerForKey("XianWJ", 1);
    }
    if (prop == "dj_qz")
        GameApp::getInstance()->trackEvent("TrackEvent_Qianzi");
    else if (prop == "dj_xwj")
        GameApp::getInstance()->trackEvent("TrackEvent_Xianwj");
    report();
    createOutAnimate();
}

void UIXunWen::openMiniGameSlotPicker() {
    if (!propIcon_)
        return;
    engine::Director* director = engine::Director::getInstance();
    const float contentScaleBefore = director->getContentScaleFactor();
    director->setContentScaleFactor(1);
    // The frames have to be in the cache before the icon is created from one of them by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ImgRes/UIHuLi.plist");
    // "dj_qz" wins the picture "hl_qz.png".
    const std::string& prop = propIcon_->getName();
    // Drops the three characters of the prefix: "dj_xwj" gives "hl_xwj.png". The length test
    // covers a name of three characters or fewer, which gives "hl_.png".
    const std::string frame = "hl_" + (prop.size() > 3 ? prop.substr(3) : std::string()) + ".png";
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame);
    // This reference travels with the opening and is released by its receiver; icon stays null
    // when the sprite cannot be made.
    if (icon) {
        icon->setName(frame);
        icon->retain();
    }
    PackOpening opening;
    opening.hostContentScale = kHostContentScale;
    opening.language = packLanguage();
    opening.unlockIcon = icon;
    opening.gameScale = 1.0f;
    // An option that was never stored counts as 1, so sound is on by default.
    opening.sound = engine::KeyValueStore::getInstance().getIntegerForKey("MusicOption", 1) != 0;
    opening.callback = [this](int result) { miniGamesCallBack(result); };
    opening.keyboard = GameManager::getInstance()->getKeyboard();
    openMiniGameSelSlot(opening, contentScaleBefore);
}

void UIXunWen::miniGamesCallBack(int result) {
    engine::Retained<UIXunWen> keep(this);  // the removal below may drop the last reference
    // A win hides the dialog but keeps it, since the closing result -1 is still to come and has to
    // find it here to restart the music.
    if (result == 1) {
        report();
        setVisible(false);
        return;
    }
    if (result != -1)
        return;
    BackgroundMusic::start();
    // The back press that closed the pack reaches this dialog too; it must not close it.
    backKeyArmed_ = false;
    // Hidden means the game was won and reported, so the dialog is finished; after a close without
    // a win it stays for another choice.
    if (!isVisible())
        removeFromParent();
}

void UIXunWen::backKeyPressed() {
    // Swallows one press and arms the key again, so the next press can close the dialog.
    if (!backKeyArmed_) {
        backKeyArmed_ = true;
        return;
    }
    if (!leaving_ && isVisible())
        createOutAnimate();
}
