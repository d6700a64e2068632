/*
 * Gives a mini game its common frame: the score rows, timer bar, close button, input listeners,
 * ready and go intro, and the end of a round. initGameScene builds the HUD and must succeed before
 * placeHud moves it. showGameGuid leads to startGo and then gameStart through action callbacks,
 * and gameStart sets the playing state. A round ends through menuBackCallback, which reports -1,
 * or through showGameOver, which saves a new best score and reports the score. Both set the over
 * state, so whichever comes first decides the result.
 */
#include "game/minigames/miniBaseGame.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The intro pictures use the higher order, so ready and go are drawn over the HUD.
constexpr int kHudZOrder = 800;
constexpr int kGuideZOrder = 900;

// Pictures every game shows, dropped from the texture cache when a game goes.
const char* const kSharedTextures[] = {
    "MiniGames/mini_bg_clouds.png",   "MiniGames/mini_bg_stars_0.png", "MiniGames/mini_bggrd_01.png",
    "MiniGames/mini_bggrd_02.png",    "MiniGames/mini_go_bgbox01.png", "MiniGames/mini_go_iconbox.png",
    "MiniGames/mini_go_unlock_1.png", "MiniGames/mini_ss_bgbox0.png",  "MiniGames/mini_ss_bgbox1.png",
    "MiniGames/mini_ss_btn_1.png",    "MiniGames/mini_ss_btn_2.png",   "MiniGames/mini_ss_btn_3.png",
    "MiniGames/mini_ss_btn_4.png",    "MiniGames/mini_ss_btn_5.png",   "MiniGames/mini_ss_btn_6.png",
    "MiniGames/mini_timer01_bg.png",  "MiniGames/mini_timer01_fg.png", "MiniGames/mini_txt_go.png",
    "MiniGames/mini_txt_ready.png",
};

// The format must take exactly one int. Text beyond 31 characters is cut; the longest use here,
// the high score key, has 17 characters before the number and so fits with any 32-bit int.
std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A title picture anchored at its left middle with a number label inside it, right of it.
engine::LabelAtlas* addRowLabel(engine::Sprite* title, const std::string& text, float gap) {
    engine::LabelAtlas* label = miniGameShared::createNumLabel(text, miniGameShared::kFontNum1);
    if (!label)
        return nullptr;
    label->setAnchorPoint({0, 0.5f});
    // The label is a child in the title's own space, so moving the title moves the whole row. With
    // a title 100 wide and a gap of 5, the number starts at x 105.
    label->setPosition(title->getContentSize().width + gap, title->getContentSize().height / 2);
    title->addChild(label);
    return label;
}

}  // namespace

std::string miniBaseGame::getGameClassName() const { return getMiniGameEntry(gameIndex_).className; }

// initGameScene reads this key and showGameOver writes it, so changing the format would lose the
// scores already stored. Game 6 uses "mgame_high_score_6".
std::string miniBaseGame::highScoreKey(int gameIndex) { return formatInt("mgame_high_score_%d", gameIndex); }

miniBaseGame::~miniBaseGame() {
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    for (const char* file : kSharedTextures)
        textures.removeTextureForKey(file);
}

void miniBaseGame::cleanup() {
    // Switches the accelerometer off with the listener, whose callback holds a plain pointer to
    // this game. Without a tilt listener the call returns at once.
    setTiltEnabled(false);
    engine::Layer::cleanup();
}

// gameIndex_ has to be set before this runs, since it selects the stored high score. A missing
// close button, title, number label or timer bar makes it return false; only the clock picture is
// optional.
bool miniBaseGame::initGameScene() {
    miniGameShared* pack = miniGameShared::getInstance();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // A scale of zero or less counts as 1, which keeps the division below valid. The layout size
    // is the window in unscaled units: 640 wide at scale 0.5 gives 1280.
    const float scale = pack->getCurGameScale() > 0 ? pack->getCurGameScale() : 1.0f;
    playSize_ = {window.width / scale, window.height / scale};
    setContentSize(playSize_);
    const float W = playSize_.width, H = playSize_.height;

    closeButton_ = engine::MenuItemImage::create("MiniGames/mini_btn_close.png", "MiniGames/mini_btn_close_on.png",
                                                 [this](engine::MenuItem* sender) { menuBackCallback(sender); });
    if (!closeButton_)
        return false;
    closeButton_->setName("mini_btn_close");
    closeButton_->setPosition(W - 60, H - 60);
    engine::Menu* menu = engine::Menu::create({closeButton_});
    menu->setPosition(0, 0);
    addChild(menu, kHudZOrder);

    highScore_ = engine::KeyValueStore::getInstance().getIntegerForKey(highScoreKey(gameIndex_), 0);

    targetTitle_ = engine::Sprite::create(pack->getResNameML("MiniGames/mini_txt_target"));
    highestTitle_ = engine::Sprite::create(pack->getResNameML("MiniGames/mini_txt_highest"));
    if (!targetTitle_ || !highestTitle_)
        return false;
    targetTitle_->setAnchorPoint({0, 0.5f});
    targetTitle_->setPosition(20, H - 40);
    addChild(targetTitle_, kHudZOrder);
    targetLabel_ = addRowLabel(targetTitle_, "0", 5);
    highestTitle_->setAnchorPoint({0, 0.5f});
    highestTitle_->setPosition(20, H - 80);
    addChild(highestTitle_, kHudZOrder);
    highScoreLabel_ = addRowLabel(highestTitle_, std::to_string(highScore_), 5);
    scoreLabel_ = miniGameShared::createNumLabel("0", miniGameShared::kFontNum2);
    if (!targetLabel_ || !highScoreLabel_ || !scoreLabel_)
        return false;
    // The 5 here must match the gap given to addRowLabel, or the stored width no longer fits the
    // row as drawn.
    targetRowWidth_ = targetTitle_->getContentSize().width + 5 + targetLabel_->getContentSize().width;
    highRowWidth_ = highestTitle_->getContentSize().width + 5 + highScoreLabel_->getContentSize().width;
    scoreLabel_->setAnchorPoint({0.5f, 0.5f});
    scoreLabel_->setPosition(W / 2, H - 125);
    addChild(scoreLabel_, kHudZOrder);

    timerBar_ = miniTimerBar::create();
    if (!timerBar_)
        return false;
    timerBar_->setAnchorPoint({0, 0.5f});
    timerBar_->setPosition(55, 140);
    addChild(timerBar_, kHudZOrder);
    if (engine::Sprite* clock = engine::Sprite::create("MiniGames/mini_icon_timer.png")) {
        clock->setAnchorPoint({1, 0.5f});
        // Placed in the bar's space with its right edge at x 30, so the clock follows the bar when
        // placeHud moves it.
        clock->setPosition(30, timerBar_->getContentSize().height / 2);
        timerBar_->addChild(clock, 1);
    }

    updateScoreInfo();

    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back)
            backKeyPressed();
    };
    events->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    // These callbacks go through virtual methods, so a game takes touches by overriding the
    // handlers and registers no listener of its own.
    touchListener_->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
    touchListener_->onTouchMoved = [this](engine::Touch* touch) { onTouchMoved(touch); };
    touchListener_->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
    touchListener_->onTouchCancelled = [this](engine::Touch* touch) { onTouchCancelled(touch); };
    events->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    return true;
}

// Uses the HUD members without null checks, so it may run only after initGameScene has returned
// true. The Rows layout leaves the timer bar where it was first put and ignores centreScore.
void miniBaseGame::placeHud(miniHudLayout layout, bool centreScore) {
    const float W = playSize_.width, H = playSize_.height;
    if (layout == miniHudLayout::Rows) {
        targetTitle_->setPosition(20, H - 30);
        highestTitle_->setPosition(20, H - 80);
        scoreLabel_->setPosition(W / 2, H - 120);
        closeButton_->setPosition(W - 60, H - 60);
        return;
    }
    timerBar_->setPosition(55, H - 30);
    targetTitle_->setPosition(20, H - 80);
    highestTitle_->setPosition((W - 30) / 2, H - 80);
    // The anchor changes with the position: a centred score grows to both sides of the middle,
    // while the other starts at x 20 and grows to the right. An anchor height of 1 hangs the text
    // down from H - 120.
    scoreLabel_->setAnchorPoint({centreScore ? 0.5f : 0.0f, 1});
    scoreLabel_->setPosition(centreScore ? W / 2 : 20, H - 120);
    closeButton_->setPosition(W - 60, H - 120);
}

void miniBaseGame::addGround(const std::string& file) {
    if (engine::Sprite* ground = engine::Sprite::create(file)) {
        ground->setScaleX(6.5f);  // a narrow strip: stretched across every phone's width
        ground->setPosition(playSize_.width / 2, playSize_.height / 2);
        addChild(ground, 0);
    }
}

void miniBaseGame::addSkyBackground(const std::string& groundFile) {
    const float H = playSize_.height;
    addGround(groundFile);
    addClouds(H, false);
    addClouds(0, true);
    addStars(H);
}

engine::Sprite* miniBaseGame::addClouds(float y, bool upsideDown, engine::Node* parent, int z) {
    engine::Sprite* clouds = engine::Sprite::create("MiniGames/mini_bg_clouds.png");
    if (!clouds)
        return nullptr;
    clouds->setFlippedY(upsideDown);
    // The anchor follows the flip so that y is the picture's outer edge. Upright clouds at y = H
    // hang down from the top, and flipped ones at y = 0 rise from the bottom.
    clouds->setAnchorPoint({0.5f, upsideDown ? 0.0f : 1.0f});
    // x is half the play width even under another parent, so that parent's space should start at
    // the same left edge.
    clouds->setPosition(playSize_.width / 2, y);
    (parent ? parent : this)->addChild(clouds, z);
    return clouds;
}

engine::Sprite* miniBaseGame::addStars(float top, std::uint8_t opacity, engine::Node* parent, int z) {
    engine::Sprite* stars = engine::Sprite::create("MiniGames/mini_bg_stars_0.png");
    if (!stars)
        return nullptr;
    stars->setAnchorPoint({0.5f, 1});
    stars->setPosition(playSize_.width / 2, top);
    stars->setOpacity(opacity);
    (parent ? parent : this)->addChild(stars, z);
    return stars;
}

void miniBaseGame::setScore(int score) {
    score_ = score;
    updateScoreInfo();
}

void miniBaseGame::setTargetScore(int score) {
    targetScore_ = score;
    updateScoreInfo();
}

// The null checks let a score or target be set before the labels exist. The value stays in its
// field, and the call near the end of initGameScene shows it.
void miniBaseGame::updateScoreInfo() {
    if (scoreLabel_)
        scoreLabel_->setString(formatInt("%d", score_));
    if (targetLabel_) {
        targetLabel_->setString(formatInt("%d", targetScore_));
        // The number's width changes with its digits, so the row is measured again after each new
        // text.
        targetRowWidth_ = targetTitle_->getContentSize().width + 5 + targetLabel_->getContentSize().width;
    }
}

void miniBaseGame::gameStart() {
    // Until this is set, menuBackCallback does nothing, so the close button and the back key have
    // no effect during the intro.
    gameState_ = MINI_GAME_STATE_PLAYING;
    miniSound::getInstance()->playSoundBackground(0);
}

// The base claims no touch; a game that wants the moves and the end has to override this and
// return true.
bool miniBaseGame::onTouchBegan(engine::Touch*) { return false; }
void miniBaseGame::onTouchMoved(engine::Touch*) {}
void miniBaseGame::onTouchEnded(engine::Touch*) {}
void miniBaseGame::onAcceleration(const engine::Acceleration&) {}

void miniBaseGame::setTiltEnabled(bool enabled) {
    // The listener pointer doubles as the on/off state, so repeating a call neither adds a second
    // listener nor removes one twice.
    if (enabled == static_cast<bool>(tiltListener_))
        return;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (enabled) {
        tiltListener_ = engine::EventListenerAcceleration::create(
            [this](const engine::Acceleration& acceleration) { onAcceleration(acceleration); });
        events->addEventListenerWithSceneGraphPriority(tiltListener_.get(), this);
    } else {
        // The dispatcher must let go first, because after the reset the pointer needed for the
        // removal is gone.
        events->removeEventListener(tiltListener_.get());
        tiltListener_.reset();
    }
    engine::Device::setAccelerometerEnabled(enabled);
}

void miniBaseGame::playGameNumEff(engine::Node* parent, int zOrder, const engine::Vec2& position, int value,
                                  int mode) {
    if (!parent)
        return;
    // The leading character carries the sign, which is why the number is printed as its absolute
    // value: -30 becomes ";30", and 30 in mode 1 becomes ":30<".
    const char* format = mode == 1 ? (value < 0 ? ";%d<" : ":%d<") : (value < 0 ? ";%d" : ":%d");
    engine::LabelAtlas* label = miniGameShared::createNumLabel(formatInt(format, std::abs(value)),
                                                               miniGameShared::kFontScoreEff);
    if (!label)
        return;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(position);
    label->setOpacity(0);
    label->setScale(0);
    parent->addChild(label, zOrder);
    // The growth and the fade-in end at 0.3 s while the rise lasts until 0.5 s. The fade-out
    // starts only then, so the two fades never set the opacity at the same time, and the label
    // removes itself after 0.8 s.
    label->runAction(engine::Spawn::create(
        engine::ScaleTo::create(0.3f, 1.0f), engine::FadeTo::create(0.3f, 255),
        engine::Sequence::create(engine::MoveTo::create(0.5f, position + engine::Vec2(0, 30)),
                                 engine::FadeOut::create(0.3f), engine::RemoveSelf::create())));
}

void miniBaseGame::showGameGuid() {
    const engine::Vec2 centre(playSize_.width / 2, playSize_.height / 2);
    miniSound::getInstance()->playGameSound("mini_se_ready");
    engine::Sprite* ready = engine::Sprite::create("MiniGames/mini_txt_ready.png");
    // A missing picture skips only its animation; the chain goes on, so the round still starts.
    if (!ready) {
        startGo();
        return;
    }
    ready->setPosition(centre);
    ready->setOpacity(0);
    ready->setScale(0.1f, 0.8f);
    addChild(ready, kGuideZOrder);
    // The sequence calls startGo after 0.7 + 0.3 + 0.3 = 1.3 s. The parallel fade-in is over at
    // 0.5 s, well before the fade-out begins at 1.0 s.
    ready->runAction(engine::Spawn::create(
        engine::FadeIn::create(0.5f),
        engine::Sequence::create(engine::ScaleTo::create(0.7f, 1.2f, 1.0f), engine::ScaleTo::create(0.3f, 1.0f),
                                 engine::FadeOut::create(0.3f), engine::CallFunc::create([this] { startGo(); }),
                                 engine::RemoveSelf::create())));
}

void miniBaseGame::startGo() {
    const engine::Vec2 centre(playSize_.width / 2, playSize_.height / 2);
    miniSound::getInstance()->playGameSound("mini_se_go");
    engine::Sprite* go = engine::Sprite::create("MiniGames/mini_txt_go.png");
    if (!go) {
        gameStart();
        return;
    }
    go->setPosition(centre);
    go->setOpacity(0);
    go->setScale(3.0f, 2.5f);
    addChild(go, kGuideZOrder);
    // gameStart comes 0.5 + 0.1 + 0.3 = 0.9 s later, about 2.2 s after showGameGuid when both
    // pictures load.
    go->runAction(engine::Spawn::create(
        engine::FadeIn::create(0.5f),
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
                                 engine::FadeOut::create(0.3f), engine::CallFunc::create([this] { gameStart(); }),
                                 engine::RemoveSelf::create())));
}

void miniBaseGame::menuBackCallback(engine::Ref*) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    miniSound::getInstance()->playGameSound("mini_se_click");
    // With the state already over, a later showGameOver returns at once, so a round that is quit
    // does not store its score.
    gameState_ = MINI_GAME_STATE_OVER;
    stopAllActions();
    pause();
    miniGameShared::getInstance()->showMiniGameOver(-1);
}

// The callback ignores its sender, so null is fine here and the back key follows the same path as
// the close button.
void miniBaseGame::backKeyPressed() { menuBackCallback(nullptr); }

void miniBaseGame::showGameOver() {
    if (gameState_ == MINI_GAME_STATE_OVER)
        return;  // quit first, or ended twice (the clock after a bomb): the first end stands
    gameState_ = MINI_GAME_STATE_OVER;
    miniSound::getInstance()->stopSoundBackground();
    // Only a strictly higher score is written: with a best of 120, a score of 120 changes nothing
    // and 130 is stored. The flush comes before the result is shown.
    if (score_ > highScore_) {
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        store.setIntegerForKey(highScoreKey(gameIndex_), score_);
        store.flush();
        highScore_ = score_;
    }
    miniGameShared::getInstance()->showMiniGameOver(score_);
}
