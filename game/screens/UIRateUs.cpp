/*
 * Scales the prompt's frame in, pays the gift when the rate button is tapped, and scales the frame
 * out again. The close button, the rate button and the back key all end in createOutAnimate, which
 * raises leaving_; from then on touches and the back key do nothing until the layer removes
 * itself.
 */
#include "game/screens/UIRateUs.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/data/TRUserData.h"
#include "game/screens/ScreenHelpers.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <climits>

namespace {

constexpr float kInSeconds = 0.25f;

}  // namespace

void UIRateUs::onCreate(void*) {
    leaving_ = false;
    root_ = LoadUIFile("UIRateUs.csb");
    if (!root_)
        return;
    addChild(root_);
    const std::string& language = LocaLanguage::getInstance()->getLanguageType();
    // The language type is part of both picture names, so a new language needs its own "rate_" and
    // "rate_an_" frames.
    screenhelpers::showFrame(root_->findWithByName("Rate_Notice"), "rate_" + language + ".png");
    screenhelpers::showFrame(root_->findWithByName("Rate_Word"), "rate_an_" + language + ".png");
    engine::Node* frame = root_->findWithByName("Sprite_Kuang");
    if (!frame) {
        engine::log("UIRateUs: no Sprite_Kuang");
        return;
    }
    // Starts from nothing so that ScaleTo has something to grow; the rebound follows at full size.
    frame->setScale(0);
    frame->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate()));
}

void UIRateUs::onTouchEvent(engine::Ref*, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    if (name == "Button_Close") {
        createOutAnimate();
    } else if (name == "Button_RateUs") {
        playClickSound();
        {
            engine::KeyValueStore::Group gift(engine::KeyValueStore::getInstance());  // the flag and the gold together
            engine::KeyValueStore::getInstance().setBoolForKey("PingLun", true);
            const int gold = TRUserData::getPlayerGoldValue("Gold", 0);
            // Caps the sum instead of overflowing: with a 32-bit int, 2147483600 is above INT_MAX
            // - 100 and becomes 2147483647, while 250 becomes 350.
            TRUserData::setPlayerGoldValue("Gold", gold > INT_MAX - kGift ? INT_MAX : gold + kGift);
        }
        GameApp::getInstance()->openRateUS();
        createOutAnimate();
    }
}

void UIRateUs::backKeyPressed() {
    if (!leaving_)
        createOutAnimate();
}

void UIRateUs::createOutAnimate() {
    // Raised before the animation starts, so a second tap cannot pay the gift again or queue
    // another removal.
    leaving_ = true;
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UIRateUs> keep(this);  // removal runs inside one of our own actions
        removeFromParent();
    });
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    // Without a frame to shrink, the layer itself runs the removal, so the prompt can still be
    // closed.
    if (!frame) {
        runAction(leave);
        return;
    }
    frame->runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave));
}
