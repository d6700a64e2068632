/*
 * Plays a timed darts round that dartState_ moves through loading, ready, aiming and thrown, then
 * back to loading. Touches set joystickAngle_ and aimDrift_, and update() turns these into
 * movement of aimPoint_ while the gauge value sweeps between 0 and 1. Lifting the finger during
 * aiming combines the aim point and the gauge value into hitPoint_, which is scored when the
 * flight action ends. The aim, the dart and the hit use board-layer coordinates; the joystick and
 * the touches use the scene's.
 */
#include "game/minigames/dart/miniGameDart.h"

#include "engine/actions/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSheet = "MiniGames/miniDart.plist";
constexpr const char* kSheetTexture = "MiniGames/miniDart.png";
constexpr int kDartZOrder = 10;
constexpr int kAimZOrder = 90;
constexpr int kGaugeZOrder = 91;
constexpr int kNumberZOrder = 100;
constexpr int kJoystickZOrder = 800;

// Sector values counter-clockwise from the positive x axis, 18 degrees each.
constexpr int kSectors[20] = {6, 13, 4, 18, 1, 20, 5, 12, 9, 14, 11, 8, 16, 7, 19, 3, 17, 2, 15, 10};
// Ring radii measured from boardCentre_. getResScore() treats each ring as including its inner
// radius but not its outer one: a hit at exactly 108 is a treble, one at exactly 123 is a single
// again.
constexpr float kBull = 11, kOuterBull = 20, kTrebleIn = 108, kTrebleOut = 123, kDoubleIn = 181, kDoubleOut = 196;

// The sprite exists before its frame is looked up, so init() can place and link the results
// without the null checks that createWithSpriteFrameName() calls for.
engine::Sprite* frameSprite(const char* name) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setSpriteFrame(std::string(name));
    return sprite;
}

}  // namespace

miniGameDart::miniGameDart() { setGameIndex(7); }

// Frames are removed here as well as in cleanup(), which covers an object destroyed without
// cleanup() having run; the texture is dropped here alone.
miniGameDart::~miniGameDart() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}

void miniGameDart::cleanup() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

bool miniGameDart::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    // Has to come before the frameSprite() calls below, which find their frames by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    addSkyBackground("MiniGames/mini_bggrd_02.png");

    placeHud(miniHudLayout::TopBar);

    boardLayer_ = engine::Node::create();
    boardLayer_->setContentSize(boardSize_);
    // Centres the board layer: a 720 x 1280 play area puts its corner at (40, 320).
    boardLayer_->setPosition((W - kBoardSize) / 2, (H - kBoardSize) / 2);
    addChild(boardLayer_, 1);
    target_ = frameSprite("mini_dt_target_plant.png");
    // The target hangs from the layer's top edge, so boardCentre_ is the picture's centre, not the
    // layer's. A picture 400 high would sit at y = 640 - 200 = 440.
    target_->setPosition(kBoardSize / 2, kBoardSize - target_->getContentSize().height / 2);
    boardLayer_->addChild(target_, 1);
    boardCentre_ = target_->getPosition();
    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);

    aimRing_ = frameSprite("mini_dt_aim_frame.png");
    aimRing_->setPosition(0, 0);
    aimRing_->setCascadeOpacityEnabled(true);
    aimRing_->setVisible(false);
    boardLayer_->addChild(aimRing_, kAimZOrder);
    spread_ = frameSprite("mini_dt_aim_power.png");
    spread_->setPosition(aimRing_->getContentSize().width / 2, aimRing_->getContentSize().height / 2);
    spread_->setScale(0);
    // Being a child of the ring, the spread picture moves and hides with it; order -1 draws it
    // behind.
    aimRing_->addChild(spread_, -1);

    gauge_ = frameSprite("mini_dt_dart_xl_1.png");
    gauge_->setPosition(boardCentre_ + engine::Vec2(-285, -180));
    gauge_->setCascadeOpacityEnabled(true);
    boardLayer_->addChild(gauge_, kGaugeZOrder);
    gaugeMarker_ = frameSprite("mini_dt_dart_xl_2.png");
    gaugeMarker_->setPosition(gauge_->getContentSize().width / 2, gauge_->getContentSize().height / 2);
    gaugeMarker_->setVisible(false);
    gauge_->addChild(gaugeMarker_, 1);

    joystick_ = frameSprite("mini_dt_control_wheel.png");
    joystick_->setVisible(false);
    joystickSize_ = joystick_->getContentSize();
    addChild(joystick_, kJoystickZOrder);
    knob_ = frameSprite("mini_dt_control_center.png");
    knob_->setPosition(joystickSize_.width / 2, joystickSize_.height / 2);
    joystick_->addChild(knob_, 1);

    restPoint_ = {320, 10};
    // update() is called from here on but returns early until the state is PLAYING, so the clock
    // does not run down before then.
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

void miniGameDart::gameStart() {
    elapsed_ = 0;
    // Starts at 1 and rises with each landing, so it is the number of the dart in hand rather than
    // of the darts landed.
    dartsThrown_ = 1;
    aimingTime_ = 0;
    miniBaseGame::gameStart();
    loadDart();
}

// Puts a new sprite in dart_; the previous dart remains a board child and removes itself at the
// end of its own sequence. With its anchor on the top edge, the dart rises from (320, -190) to
// (320, 40) and settles at (320, 10). It cannot be thrown until loadDartDone() has run, 1.1 s
// later.
void miniGameDart::loadDart() {
    dartState_ = DART_LOADING;
    dart_ = frameSprite("mini_dt_dart_r_0.png");
    dart_->setAnchorPoint({0.5f, 1});
    dart_->setPosition(restPoint_ + engine::Vec2(0, -200));
    boardLayer_->addChild(dart_, kDartZOrder);
    dart_->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, restPoint_ + engine::Vec2(0, 30)),
                                              engine::MoveTo::create(0.1f, restPoint_),
                                              engine::CallFunc::create([this] { loadDartDone(); })));
}

void miniGameDart::loadDartDone() {
    dartState_ = DART_READY;
    miniSound::getInstance()->playGameSound("mini_se_move");
    // A finger already down sends no second touch-began, so aiming starts from here.
    // onTouchMoved() kept lastTouch_ current during loading without turning the wheel, hence the
    // extra onControlWheel() call.
    if (touching_) {
        startAimmingTarget();
        onControlWheel(lastTouch_);
    }
}

bool miniGameDart::onTouchBegan(engine::Touch* touch) {
    // Recorded in every game state and dart state, because loadDartDone() relies on both values
    // later.
    touching_ = true;
    lastTouch_ = touch->getLocation();
    if (gameState_ == MINI_GAME_STATE_PLAYING) {
        showCtlWheel(lastTouch_);
        if (dartState_ == DART_READY)
            startAimmingTarget();
    }
    return true;
}

void miniGameDart::onTouchMoved(engine::Touch* touch) {
    lastTouch_ = touch->getLocation();
    if (gameState_ == MINI_GAME_STATE_PLAYING && dartState_ == DART_AIMING)
        onControlWheel(lastTouch_);
}

void miniGameDart::onTouchEnded(engine::Touch*) {
    // Cleared before the state check, so a finger lifted outside play is not taken for one still
    // down.
    touching_ = false;
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    hideCtlWheel();
    // Lifting the finger while a dart is still loading just hides the wheel; nothing is thrown.
    if (dartState_ == DART_AIMING)
        shootOutDart();
}

void miniGameDart::showCtlWheel(const engine::Vec2& point) {
    const float W = playSize_.width, H = playSize_.height;
    const float halfW = joystickSize_.width / 2, halfH = joystickSize_.height / 2;
    // Keeps the whole wheel inside the play area. The inner max() stops the upper bound from
    // falling below the lower one, which std::clamp requires. With a wheel 200 wide, a touch at x
    // = 30 puts the centre at x = 100.
    joystick_->setPosition(std::clamp(point.x, halfW, std::max(halfW, W - halfW)),
                           std::clamp(point.y, halfH, std::max(halfH, H - halfH)));
    joystick_->stopAllActions();
    joystick_->setVisible(true);
    joystick_->setOpacity(0);
    joystick_->runAction(engine::FadeIn::create(0.5f));
    joystickAngle_ = 0;
    aimDrift_ = 0;
    // A touch near an edge is off the clamped centre, so the knob may be deflected from the start;
    // in the example above it is 70 to the left.
    onControlWheel(point);
}

void miniGameDart::onControlWheel(const engine::Vec2& point) {
    const engine::Vec2 centre = joystick_->getPosition();
    joystickAngle_ = miniGameMath::getOriginAngle(point - centre);
    // The knob's travel, which keeps its edge within the wheel. The floor of 1 protects the
    // division below when the two pictures are equally wide or have no size.
    const float reach = std::max(1.0f, joystickSize_.width / 2 - knob_->getContentSize().width / 2);
    const float r = std::min(point.distance(centre), reach);
    // The exponent makes small deflections gentle: half the reach gives 0.5^1.5 = 0.354, so about
    // 53 units a second instead of 75.
    aimDrift_ = std::pow(r / reach, 1.5f) * kMaxDrift;
    knob_->setPosition(engine::Vec2(joystickSize_.width / 2, joystickSize_.height / 2) +
                       miniGameMath::getVectorBySpeedAndAngle(r, joystickAngle_));
}

void miniGameDart::hideCtlWheel() {
    joystickAngle_ = 0;
    // update() applies the drift in every dart state, so a leftover value would go on moving
    // aimPoint_ with the wheel hidden.
    aimDrift_ = 0;
    joystick_->stopAllActions();
    joystick_->setVisible(false);
}

void miniGameDart::startAimmingTarget() {
    // Starting distances stay at or below 156, inside the 196 limit that onUpdateCtl() enforces.
    const float distance = static_cast<float>(miniGameUtils::getRandomInt(0, 156));
    const float angle = static_cast<float>(miniGameUtils::getRandomInt(0, 360));
    // The state is not yet AIMING at this call, so just the ring moves; the dart follows at the
    // next onUpdateCtl().
    moveAimFocusTo(boardCentre_ + miniGameMath::getVectorBySpeedAndAngle(distance, angle));
    aimRing_->setVisible(true);
    gaugeMarker_->setVisible(true);
    dartState_ = DART_AIMING;
    aimingTime_ = 0;
    // Starts in the lower half of the gauge and rises. markerSide_ is not reset and carries over
    // from the previous throw.
    gaugeValue_ = miniGameUtils::getRandomInt(0, 50) / 100.0f;
    gaugeRising_ = true;
}

void miniGameDart::moveAimFocusTo(const engine::Vec2& point) {
    if (!dart_)
        return;
    aimPoint_ = point;
    // The dart copies the aim's x but hints at its height: an aim at y = 320 on a play area 1280
    // high lifts it 320 / 1280 * 100 = 25 above its rest point.
    if (dartState_ == DART_AIMING)
        dart_->setPosition(point.x, restPoint_.y + point.y / playSize_.height * 100);
    aimRing_->setPosition(point);
}

void miniGameDart::onUpdateCtl(float dt) {
    engine::Vec2 candidate = aimPoint_ + miniGameMath::getVectorBySpeedAndAngle(dt * aimDrift_, joystickAngle_);
    const engine::Vec2 offset = candidate - boardCentre_;
    const float distance = offset.length();
    // Pulls an aim outside the circle back along the same direction, so it slides around the rim
    // instead of sticking. An offset of (200, 0) is scaled by 196 / 200 to (196, 0). A zero
    // distance never reaches the division.
    if (distance > kAimLimit)
        candidate = boardCentre_ + offset * (kAimLimit / distance);
    moveAimFocusTo(candidate);
}

// After 30 s this gives 0.5 * 2.8 + 1 = 2.4, so one sweep from 0 to 1 takes about 0.42 s.
float miniGameDart::gaugeSpeed(float elapsed) { return std::min(elapsed / 60, 1.0f) * 2.8f + 1; }

void miniGameDart::updateAimMark(float dt) {
    const float step = dt * gaugeSpeed(elapsed_);
    if (gaugeRising_) {
        gaugeValue_ += step;
        if (gaugeValue_ > 1) {
            gaugeValue_ = 1;
            gaugeRising_ = false;
        }
    } else {
        gaugeValue_ -= step;
        if (gaugeValue_ < 0) {
            gaugeValue_ = 0;
            gaugeRising_ = true;
            // The side flips at zero only, so the marker goes out, returns to the centre and then
            // goes out the other way. Overshoot at either end is cut off, not reflected.
            markerSide_ = !markerSide_;
        }
    }
    spread_->setScale(gaugeValue_);
    const engine::Size gaugeSize = gauge_->getContentSize();
    // Leaves 10 units free at the gauge's ends: a gauge 220 high at value 0.5 moves the marker
    // (110 - 10) * 0.5 = 50 from the centre.
    const float reach = (gaugeSize.height / 2 - 10) * gaugeValue_;
    gaugeMarker_->setPosition(gaugeSize.width / 2, gaugeSize.height / 2 + (markerSide_ ? -reach : reach));
}

void miniGameDart::shootOutDart() {
    if (!dart_)
        return;
    aimRing_->setVisible(false);
    gaugeMarker_->setVisible(false);
    dartState_ = DART_THROWN;
    // The gauge fixes how far the dart misses the aim point, and chance decides only the
    // direction. A value of 0 hits exactly, 0.5 lands about 0.435 * 120 = 52 away, and 1 lands 120
    // away.
    const float spread = std::pow(gaugeValue_, 1.2f);
    hitPoint_ = aimPoint_ + miniGameMath::getVectorBySpeedAndAngle(
                                spread * kMaxSpread, static_cast<float>(miniGameUtils::getRandomInt(0, 360)));
    dart_->setSpriteFrame(std::string("mini_dt_dart_n_0.png"));
    // The dart was held by its top edge; anchoring it at the middle makes the centre of the
    // picture land on hitPoint_.
    dart_->setAnchorPoint({0.5f, 0.5f});
    dart_->stopAllActions();
    dart_->setRotation(static_cast<float>(miniGameUtils::getRandomInt(0, 360)));
    engine::Sprite* thrown = dart_;
    // onDartHitted() replaces dart_ partway through this sequence, but the later steps still act
    // on the thrown sprite: it stays 5 s, fades for 2 s and removes itself.
    thrown->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::JumpTo::create(0.5f, hitPoint_, 20, 1), engine::ScaleTo::create(0.5f, 0.3f)),
        engine::CallFunc::create([this] { onDartHitted(); }), engine::DelayTime::create(5),
        engine::FadeOut::create(2), engine::RemoveSelf::create()));
}

void miniGameDart::onDartHitted() {
    // A dart still in the air when the clock runs out lands for nothing: the result is taken.
    const int points = gameState_ == MINI_GAME_STATE_PLAYING ? getResScore(hitPoint_) : 0;
    if (points > 0) {
        setScore(getScore() + points);
        playGameNumEff(boardLayer_, kNumberZOrder, hitPoint_ + engine::Vec2(0, 30), points, 0);
    }
    ++dartsThrown_;
    loadDart();
    miniSound::getInstance()->playGameSound("mini_se_hitted");
}

int miniGameDart::getResScore(const engine::Vec2& point) const {
    const float d = point.distance(boardCentre_);
    if (d < kBull)
        return 50;
    if (d < kOuterBull)
        return 25;
    // Tested before the sector lookup, so the ring checks below need no outer limit for the
    // double.
    if (d >= kDoubleOut)
        return 0;
    const float angle = miniGameMath::getOriginAngle(point - boardCentre_);
    // Adding half a sector centres sector 0 on the x axis, and the modulo wraps its lower half:
    // 355 degrees gives 364 / 18 = 20, then index 0, value 6. At 90 degrees 99 / 18 gives index 5,
    // value 20.
    const int index = static_cast<int>((angle + 9) / 18) % 20;
    const int value = kSectors[index];
    if (d >= kTrebleIn && d < kTrebleOut)
        return 3 * value;
    if (d >= kDoubleIn)
        return 2 * value;
    return value;
}

void miniGameDart::update(float dt) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    elapsed_ += dt;
    getTimerBar()->onUpdate(dt);
    // Checked before aiming, so the frame that ends the game moves neither the aim nor the gauge.
    if (getTimerBar()->getCurTime() <= 0) {
        showGameOver();
        return;
    }
    // Also runs while a dart loads with the wheel up; whatever it does to aimPoint_ then is
    // overwritten by startAimmingTarget().
    onUpdateCtl(dt);
    if (dartState_ == DART_AIMING) {
        aimingTime_ += dt;
        updateAimMark(dt);
    }
}
