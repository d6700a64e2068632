/*
 * Fills a grid with clones of one layout button, one per sticker, and lets the player buy or pick
 * them. A tap runs itemPressed, whose animation ends in itemChosen: an unlocked sticker is handed
 * to pick_ and closes the screen, a locked one is bought if the gold suffices and the screen stays
 * open. The unlock flags live in the key-value store, so the grid is rebuilt from them each time.
 * Once leaving_ is raised, touches and the back key are ignored.
 */
#include "game/screens/UISign.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/data/TRUserData.h"
#include "game/screens/ScreenHelpers.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <vector>

namespace {

constexpr float kInSeconds = 0.25f;

// One key per sticker, counted from 0: "SignLock0" is the first. A missing key reads as 0, which
// means locked.
std::string lockKey(int index) { return "SignLock" + std::to_string(index); }

bool isUnlocked(int index) { return engine::KeyValueStore::getInstance().getIntegerForKey(lockKey(index), 0) != 0; }

// The part of one grid item with that name (the clones all share their parts' names).
engine::Node* partOf(engine::Node* item, const char* name) {
    // Searches below the given item only; a search from root_ could return another clone's part.
    std::vector<engine::Node*> found;
    BaseNode::searchAllChidren(found, item, name);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

void UISign::onCreate(void*) {
    // Drops an earlier callback, so pick_ has to be set after onCreate has run.
    pick_ = nullptr;
    leaving_ = false;
    root_ = LoadUIFile("UISign.csb");
    if (!root_)
        return;
    addChild(root_);
    createItems();
    createInAnimate();
}

void UISign::createItems() {
    auto* prototype = dynamic_cast<engine::Widget*>(root_->findWithByName("Button_Item"));
    if (!prototype || !prototype->getParent()) {
        engine::log("UISign: no Button_Item");
        return;
    }
    // Keeps the prototype alive through its own removal at the end, until this method returns.
    engine::Retained<engine::Widget> keep(prototype);
    const engine::Vec2 origin = prototype->getPosition();
    const engine::Size size = prototype->getContentSize();
    for (int i = 0; i < kStickers; ++i) {
        // A clone reports its taps through the prototype's routing, under the same name.
        engine::Widget* item = prototype->clone();
        // The remainder gives the column and the quotient the row, with later rows lower down. An
        // item 100 wide puts the columns 140 apart.
        item->setPosition(origin.x + static_cast<float>(i % kColumns) * size.width * 1.4f,
                          origin.y - static_cast<float>(i / kColumns) * size.height * 1.3f);
        // The clones share one name, so the tag is what tells itemPressed and itemChosen which
        // sticker was tapped. Picture names count from 1: tag 0 shows "a_graph01.png".
        item->setTag(i);
        prototype->getParent()->addChild(item);
        screenhelpers::showFrame(partOf(item, "Img_Icon"), NodeHelper::formatName("a_graph%02d.png", i + 1));
        if (engine::Node* lock = partOf(item, "Panel_Lock"))
            lock->setVisible(!isUnlocked(i));
    }
    prototype->removeFromParent();
}

void UISign::createInAnimate() {
    engine::Node* frame = root_->findWithByName("Sprite_Kuang");
    if (!frame) {
        engine::log("UISign: no Sprite_Kuang");
        return;
    }
    frame->setScale(0);
    frame->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate()));
}

void UISign::createOutAnimate() {
    leaving_ = true;
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UISign> keep(this);  // removal runs inside one of our own actions
        removeFromParent();
    });
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    // Without the frame the layer runs the removal itself, so the screen still closes.
    if (!frame) {
        runAction(leave);
        return;
    }
    frame->runAction(
        engine::Sequence::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave));
}

void UISign::backKeyPressed() {
    if (!leaving_)
        createOutAnimate();
}

void UISign::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    if (name == "Button_Close")
        createOutAnimate();
    else if (name == "Button_Item")
        itemPressed(dynamic_cast<engine::Widget*>(sender));
}

void UISign::itemPressed(engine::Widget* item) {
    if (!item || item->getTag() < 0 || item->getTag() >= kStickers)
        return;
    item->stopAllActions();
    // Blocks a second tap on this sticker until its press has ended; other stickers still answer,
    // which is why itemChosen checks everything again.
    item->setTouchEnabled(false);
    item->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([this, item] {
        item->setTouchEnabled(true);
        itemChosen(item);
    })));
}

void UISign::itemChosen(engine::Widget* item) {
    // Decided when the press ends, not at the tap: two stickers pressed together with gold for
    // one buy only one, and a pick during another's press closes before anything else happens.
    if (leaving_)
        return;
    const int index = item->getTag();
    if (isUnlocked(index)) {
        if (pick_)
            pick_(index + 1);
        createOutAnimate();
        return;
    }
    const int gold = TRUserData::getPlayerGoldValue("Gold", 0);
    // Read at the end of the press, so gold spent by an earlier press is already gone. Gold equal
    // to the price is enough.
    if (gold < kPrice)
        return;
    engine::Audio::get().playEffect("Sound/effect1.wav");
    {
        engine::KeyValueStore::Group purchase(engine::KeyValueStore::getInstance());  // price and sticker together
        TRUserData::setPlayerGoldValue("Gold", gold - kPrice);
        engine::KeyValueStore::getInstance().setIntegerForKey(lockKey(index), 1);
    }
    // Buying does not pick: the sticker now shows unlocked, and another tap is needed to choose
    // it.
    if (engine::Node* lock = partOf(item, "Panel_Lock"))
        lock->setVisible(false);
    GameApp::getInstance()->trackEvent("TrackEvent_Sign");
}
