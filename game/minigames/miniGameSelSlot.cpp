/*
 * Runs one spin of an icon reel and launches the game it lands on. The start button leads to
 * startSlot, which schedules update; each frame moves reelPosition_, steps spinState_ from
 * accelerating through cruising to slowing, and lets updateSlotIconsView turn the position into
 * icon heights. When the reel reaches stopPosition_, onSlotStoped picks the centred icon and
 * pulses it, and openTagGame then asks miniGameShared for that game. reelPosition_ grows through
 * several turns; the wrap-around is applied only when icons are placed.
 */
#include "game/minigames/miniGameSelSlot.h"

#include "engine/actions/Actions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameScreens.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr float kAcceleration = 1000;  // reel units per second, each second
constexpr float kCrawlSpeed = 100;     // the speed the reel stops at

}  // namespace

miniGameSelSlot* miniGameSelSlot::create() { return createWith(new miniGameSelSlot()); }

miniGameSelSlot::~miniGameSelSlot() = default;

bool miniGameSelSlot::init() {
    if (!engine::Layer::init())
        return false;
    miniGameShared* pack = miniGameShared::getInstance();
    panel_ = minigamescreens::addDimmedPanel(this, 133, "MiniGames/mini_ss_bgbox0.png");
    if (!panel_)
        return false;
    const engine::Size panel = panel_->getContentSize();

    engine::DrawNode* stencil = engine::DrawNode::create();
    const engine::Vec2 square[] = {{0, 0}, {kWindowWidth, 0}, {kWindowWidth, kWindowHeight}, {0, kWindowHeight}};
    stencil->drawPolygon(square, 4, {1, 1, 1, 1}, 0, {1, 1, 1, 1});
    clipper_ = engine::ClippingNode::create(stencil);
    clipper_->setPosition(panel.width / 2 - kWindowWidth / 2 - 8, panel.height / 2 - kWindowHeight / 2 + 40);
    panel_->addChild(clipper_);
    reel_ = engine::Node::create();
    reel_->setPosition(0, 0);
    clipper_->addChild(reel_);
    for (int i = 0; i < kMiniGameCount; ++i) {
        engine::Sprite* icon = engine::Sprite::create(minigamescreens::numbered("MiniGames/mini_ss_btn_%d.png", i + 1));
        if (!icon)
            return false;
        icon->setScale(2.0f);
        icon->setPositionX(kWindowWidth / 2);
        // The tag is the 0-based index later passed to openMiniGame, while the picture files count
        // from 1. icons_ keeps the same order, which updateSlotIconsView relies on for the
        // spacing.
        icon->setTag(i);
        if (engine::Sprite* title = engine::Sprite::create(pack->getResNameML(minigamescreens::numbered("MiniGames/mini_ss_btn_%d_title", i + 1)))) {
            title->setAnchorPoint({0.5f, 0});
            title->setPosition(icon->getContentSize().width / 2, 10);
            icon->addChild(title);
        }
        reel_->addChild(icon);
        icons_.pushBack(icon);
    }
    if (engine::Sprite* frame = engine::Sprite::create("MiniGames/mini_ss_bgbox1.png")) {
        frame->setPosition(panel.width / 2, panel.height / 2);
        panel_->addChild(frame, 10);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    if (engine::MenuItemImage* close = minigamescreens::makeButton(
            "MiniGames/mini_btn_close.png", "MiniGames/mini_btn_close_on.png",
            [this](engine::MenuItemImage* sender) { menuBackCallback(sender); })) {
        close->setName("mini_btn_close");
        close->setPosition(panel.width - 65, panel.height - 65);
        menu->addItem(close);
    }
    const bool chinese = pack->getCurLanguage() != 0;
    const std::string pressed = chinese ? "MiniGames/mini_btn_start_on_cn.png" : "MiniGames/mini_btn_start_on.png";
    startButton_ = minigamescreens::makeButton(chinese ? "MiniGames/mini_btn_start_cn.png" : "MiniGames/mini_btn_start.png",
                                               pressed, [this](engine::MenuItemImage* sender) { menuOKCallback(sender); });
    if (!startButton_)
        return false;
    // While the reel spins the used button stays pressed down.
    startButton_->setDisabledImage(engine::Sprite::create(pressed));
    startButton_->setName("mini_btn_start");
    startButton_->setPosition(panel.width / 2, 120);
    menu->addItem(startButton_);
    panel_->addChild(menu, 99);

    // A start on a multiple of kSpacing leaves one icon centred before the spin.
    reelPosition_ = kSpacing * static_cast<float>(miniGameUtils::getRandomInt(0, 7));
    updateSlotIconsView(reelPosition_);

    touchListener_ = minigamescreens::addTouchBlocker(this);
    keyListener_ = minigamescreens::addBackKey(this, [this] { menuBackCallback(nullptr); });
    setVisible(false);
    return true;
}

void miniGameSelSlot::showSelector() {
    setVisible(true);
    minigamescreens::setBlocking(touchListener_.get(), true);
    minigamescreens::popIn(panel_);
}

void miniGameSelSlot::closeSelector() {
    minigamescreens::setBlocking(touchListener_.get(), false);
    retain();  // we may be inside our own callback
    autorelease();
    removeFromParentAndCleanup(true);
}

void miniGameSelSlot::menuBackCallback(engine::Ref*) {
    miniSound::getInstance()->playGameSound("mini_se_click");
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    pause();
    miniGameShared::getInstance()->closeMiniGames();
}

void miniGameSelSlot::menuOKCallback(engine::Ref*) {
    // spinState_ never goes back to kIdle, so a screen gives one spin and further taps end here.
    if (spinState_ != kIdle)
        return;
    miniSound::getInstance()->playGameSound("mini_se_click");
    if (startButton_)
        startButton_->setEnabled(false);
    startSlot();
}

// With a reel length of 2240, speed builds up to position 6720 and slowing begins at 11200. init
// starts the reel anywhere from 0 to 1960, so the distance for speeding up, and with it the top
// speed, varies: a start at 0 reaches about 3670 units per second, one at 1960 about 3090.
void miniGameSelSlot::startSlot() {
    chosenGame_ = -1;
    spinState_ = kAccelerating;
    // Absolute reel positions, not distances from where the reel happens to start.
    accelerateUntil_ = 3 * kReelLength;
    slowFrom_ = 5 * kReelLength;
    stopPosition_ = 0;
    nextTickPosition_ = 0;
    scheduleUpdate();
}

void miniGameSelSlot::update(float dt) {
    if (spinState_ < kAccelerating || spinState_ > kSlowing)
        return;
    reelPosition_ += speed_ * dt;
    if (spinState_ == kAccelerating) {
        speed_ += kAcceleration * dt;
        if (reelPosition_ >= accelerateUntil_)
            spinState_ = kCruising;
    } else if (spinState_ == kCruising) {
        if (reelPosition_ >= slowFrom_)
            spinState_ = kSlowing;
    } else {
        // The speed is held at the crawl and not brought to zero, so the reel is sure to cover the
        // last stretch to the stop and cannot halt between icons.
        if (speed_ - kAcceleration * dt <= kCrawlSpeed) {
            speed_ = kCrawlSpeed;
            if (chosenGame_ < 0) {
                // The stop is fixed a single time, at the next multiple of 280: from 17000, the
                // division gives 60, and one more makes 61 * 280 = 17080. That lies 1400 into its
                // turn, so chosenGame_ becomes 5. Here it marks the stop as fixed; onSlotStoped
                // replaces it with the tag of the icon in view.
                stopPosition_ = static_cast<float>(static_cast<int>(reelPosition_ / kSpacing) + 1) * kSpacing;
                chosenGame_ = static_cast<int>(static_cast<float>(static_cast<int>(stopPosition_) % static_cast<int>(kReelLength)) / kSpacing);
            }
        } else {
            speed_ -= kAcceleration * dt;
        }
    }
    bool stopped = false;
    if (spinState_ == kSlowing && chosenGame_ >= 0 && reelPosition_ >= stopPosition_) {
        reelPosition_ = stopPosition_;
        spinState_ = kStopped;
        stopped = true;
    }
    if (reelPosition_ >= nextTickPosition_) {
        miniSound::getInstance()->playGameSound("mini_se_move");
        // Counted from the present position, so a long frame that passes several icons gives one
        // tick, and the next waits for the following multiple of 280.
        nextTickPosition_ = static_cast<float>(static_cast<int>(reelPosition_ / kSpacing) + 1) * kSpacing;
    }
    // Icons are placed before onSlotStoped runs, because that method picks the game from their
    // heights.
    updateSlotIconsView(reelPosition_);
    if (stopped)
        onSlotStoped();
}

void miniGameSelSlot::updateSlotIconsView(float position) {
    const int length = static_cast<int>(kReelLength);
    float y = kWindowHeight / 2 - static_cast<float>(static_cast<int>(position) % length);
    for (engine::Sprite* icon : icons_) {
        // At 17080, y starts at 200 - 1400 = -1200, which is under -1120, so icon 0 wraps to 1040.
        // The next ones follow at 760, 480 and 200, which puts icon 3 in the middle. One wrap is
        // enough, since eight icons span exactly one reel length.
        if (y < -kReelLength / 2)
            y += kReelLength;
        icon->setPositionY(y);
        y -= kSpacing;
    }
}

void miniGameSelSlot::onSlotStoped() {
    spinState_ = kStopped;
    unscheduleUpdate();
    engine::Sprite* chosen = nullptr;
    for (engine::Sprite* icon : icons_) {
        const float y = icon->getPositionY();
        // After the snap in update the chosen icon sits at 200. The range 60 to 340 is one spacing
        // wide, and the neighbours at -80 and 480 fall outside it.
        if (y >= kWindowHeight / 2 - kSpacing / 2 && y <= kWindowHeight / 2 + kSpacing / 2) {
            chosen = icon;
            chosenGame_ = icon->getTag();
            break;
        }
    }
    chosenGame_ = std::clamp(chosenGame_, 0, kMiniGameCount - 1);
    if (!chosen)
        chosen = icons_[static_cast<std::size_t>(chosenGame_)];
    miniSound::getInstance()->playGameSound("mini_se_bingo");
    chosen->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.4f, 1.9f), engine::ScaleTo::create(0.2f, 2.0f), engine::ScaleTo::create(0.4f, 1.9f),
        engine::ScaleTo::create(0.2f, 2.0f), engine::ScaleTo::create(0.4f, 1.9f),
        engine::CallFunc::create([this] { openTagGame(); })));
}

void miniGameSelSlot::openTagGame() {
    miniGameShared* pack = miniGameShared::getInstance();
    // A game not built yet: the pack logged it, and there is nothing left to pick here.
    if (!pack->openMiniGame(chosenGame_)) {
        // The start button is disabled and the spin is used up, so the whole pack closes here,
        // unlike the selector, which stays up for another choice.
        pack->closeMiniGames();
        return;
    }
    closeSelector();
}
