/*
 * Shows a grid of styles that are picked when unlocked and bought with gold when not; the two
 * concrete dialogs differ in a table of names and keys and in how they close. Creation numbers the
 * buttons, and a tap then passes through a squash animation before the lock is read and the choice
 * made. Lock state lives in the key-value store, not in the dialog. Picking and closing share
 * leaving_, which shuts out further taps once the dialog is on its way out.
 */
#include "game/sidescreens/UISelLockDialog.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/data/TRUserData.h"
#include "game/sidescreens/DialogHelpers.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

std::string keyOf(const char* pattern, int tag) { return NodeHelper::formatName(pattern, tag); }

}  // namespace

const UISelLockDialog::Member& UISelYagu::member() const {
    static const Member kMember{"UISelYaGu.csb", "Sprite_Bar", "Button_Yg_", 12, "YaGuLock%d", "TrackEvent_YaGu",
                                {"Dialog", "SelYagu"}};
    return kMember;
}

// The double underscore in the prefix belongs to the button names: initLocks looks them up with it
// and onTouchEvent matches taps against it.
const UISelLockDialog::Member& UISelTeeth::member() const {
    static const Member kMember{"UISelTeeth.csb", "Sprite_Kuang", "Button__Teeth_", 9, "TeethLock%d",
                                "TrackEvent_Teeth", {"Dialog"}};
    return kMember;
}

// Clears the callback and the tooth index, so addCallBackFunc and setIndex take effect only when
// called after creation.
void UISelLockDialog::onCreate(void*) {
    pick_ = nullptr;
    index_ = 0;
    leaving_ = false;
    root_ = LoadUIFile(member().layout);
    if (!root_)
        return;
    addChild(root_);
    initLocks();
    createInAnimate();
}

engine::Node* UISelLockDialog::frame() const { return root_ ? dialogs::findExact(root_, member().frame) : nullptr; }

void UISelLockDialog::initLocks() {
    const Member& m = member();
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    for (int i = 0; i < m.count; ++i) {
        const std::string name = m.prefix + std::to_string(i + 1);
        engine::Node* button = dialogs::findExact(root_, name);
        if (!button) {
            engine::log("%s: no %s", getClassName().c_str(), name.c_str());
            continue;
        }
        // The tag picks the store key later, so it must be set before a tap: "Button__Teeth_3"
        // gets tag 2 and key "TeethLock2", but is reported as style 3.
        button->setTag(i);
        if (engine::Node* lock = button->getChildByName("Panel_Lock"))
            lock->setVisible(store.getIntegerForKey(keyOf(m.lockKey, i), 0) == 0);
    }
}

void UISelLockDialog::createInAnimate() {
    engine::Node* bar = frame();
    if (!bar) {
        engine::log("%s: no %s", getClassName().c_str(), member().frame);
        return;
    }
    bar->setScale(0);
    bar->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate()));
}

void UISelLockDialog::createOutAnimate(int tooth, int style) {
    leaving_ = true;
    auto* leave = engine::CallFunc::create([this, tooth, style] {
        // The callback or the removal may drop the last outside reference, so the dialog holds
        // itself until this function ends. Moving pick_ out first keeps the report from being made
        // twice.
        engine::Retained<UISelLockDialog> keep(this);
        PickCallback pick = std::move(pick_);
        pick_ = nullptr;
        if (pick)
            pick(tooth, style);
        removeFromParent();
    });
    engine::Node* bar = frame();
    if (!bar) {
        // Without a frame to scale, the layer itself waits the same 1.25 s, so the report and the
        // removal still happen.
        runAction(engine::Sequence::create(engine::DelayTime::create(kOutDelay + kOutSeconds), leave));
        return;
    }
    // A pop-in that is still running would go on setting the scale against the scale-out.
    bar->stopAllActions();
    bar->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kOutDelay), engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave}));
}

// Style 0 cannot be mistaken for a pick, because stylePressed turns away numbers below 1.
void UISelYagu::backKeyPressed() {
    if (!leaving_)
        createOutAnimate(0, 0);
}

void UISelTeeth::backKeyPressed() {
    if (leaving_)
        return;
    leaving_ = true;
    engine::Retained<UISelTeeth> keep(this);
    removeFromParent();
}

void UISelLockDialog::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    if (name == "Button_Close") {
        playClickSound();
        backKeyPressed();
    } else if (name.rfind(member().prefix, 0) == 0) {
        stylePressed(dynamic_cast<engine::Widget*>(sender));
    }
}

// The button ignores touches until its squash ends, so it cannot be pressed twice in that time.
// Other buttons stay live, which is why styleChosen checks leaving_ again.
void UISelLockDialog::stylePressed(engine::Widget* button) {
    if (!button || dialogs::numberAfter(button->getName(), member().prefix) < 1)
        return;
    button->stopAllActions();
    button->setTouchEnabled(false);
    button->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([this, button] {
        button->setTouchEnabled(true);
        styleChosen(button);
    })));
}

void UISelLockDialog::styleChosen(engine::Widget* button) {
    // Decided when the squash ends: two locked styles pressed together with gold for one buy
    // only one, and a pick made meanwhile closes the dialog before anything else happens.
    if (leaving_)
        return;
    const Member& m = member();
    const int tag = button->getTag();
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (store.getIntegerForKey(keyOf(m.lockKey, tag), 0) != 0) {
        createOutAnimate(index_, dialogs::numberAfter(button->getName(), m.prefix));
        return;
    }
    const int gold = TRUserData::getPlayerGoldValue("Gold", 0);
    // A balance of exactly 200 is enough and leaves 0; with 199 the tap ends here without a sound.
    if (gold < kPrice)
        return;
    engine::Audio::get().playEffect("Sound/effect1.wav");
    {
        engine::KeyValueStore::Group purchase(store);  // the price and the style together
        TRUserData::setPlayerGoldValue("Gold", gold - kPrice);
        store.setIntegerForKey(keyOf(m.lockKey, tag), 1);
    }
    if (engine::Node* lock = button->getChildByName("Panel_Lock"))
        lock->setVisible(false);
    GameApp::getInstance()->trackEvent(m.tracking);
}

void UISelLockDialog::onDestroy() {
    for (const char* sheet : member().sheets)
        NodeHelper::removeOnePlistFile(sheet);
}
