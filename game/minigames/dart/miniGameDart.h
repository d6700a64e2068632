#pragma once

#include "engine/base/Geometry.h"
#include "game/minigames/miniBaseGame.h"

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

// Darts (index 7): a finger brings up a joystick and an aiming ring on the board while a marker
// swings along the power gauge; lifting it throws. The dart lands within a spread that grows
// with the marker's distance from the gauge centre and scores as on a real board. The marker
// swings faster as the minute runs. Main thread only.
class miniGameDart : public miniBaseGame {
public:
    enum DartState { DART_LOADING = 0, DART_READY = 1, DART_AIMING = 2, DART_THROWN = 3 };

    static constexpr float kPlayTime = 60;
    static constexpr float kBoardSize = 640;
    static constexpr float kAimLimit = 196;   // the aim stays within the double ring
    static constexpr float kMaxSpread = 120;  // the landing spread at the gauge's ends
    static constexpr float kMaxDrift = 150;   // aim speed with the knob at the rim

    static miniGameDart* create() { return createWith(new miniGameDart()); }

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void gameStart() override;

    void loadDart();
    void loadDartDone();
    void startAimmingTarget();
    void moveAimFocusTo(const engine::Vec2& point);
    void updateAimMark(float dt);
    void showCtlWheel(const engine::Vec2& point);
    void hideCtlWheel();
    void onControlWheel(const engine::Vec2& point);
    void onUpdateCtl(float dt);
    void shootOutDart();
    void onDartHitted();
    // The board's score of a hit at `point` (board coordinates).
    int getResScore(const engine::Vec2& point) const;

    // ---- what the bot, tests and benchmarks read
    engine::Node* getBoardLayer() const { return boardLayer_; }
    engine::Sprite* getJoystick() const { return joystick_; }
    engine::Sprite* getKnob() const { return knob_; }
    engine::Sprite* getAimRing() const { return aimRing_; }
    engine::Sprite* getGauge() const { return gauge_; }
    engine::Sprite* getGaugeMarker() const { return gaugeMarker_; }
    engine::Sprite* getDart() const { return dart_; }
    const engine::Vec2& getBoardCentre() const { return boardCentre_; }
    const engine::Vec2& getAimPoint() const { return aimPoint_; }
    const engine::Vec2& getHitPoint() const { return hitPoint_; }
    int getDartState() const { return dartState_; }
    float getGaugeValue() const { return gaugeValue_; }
    bool isGaugeRising() const { return gaugeRising_; }
    bool getMarkerSide() const { return markerSide_; }
    float getDrift() const { return aimDrift_; }
    float getElapsed() const { return elapsed_; }
    int getDartsThrown() const { return dartsThrown_; }
    // The marker's speed factor after `elapsed` seconds of play: 1 at the start, 3.8 at 60 s.
    static float gaugeSpeed(float elapsed);
    // Tests set the marker where they need it.
    void setGaugeValue(float value, bool rising) { gaugeValue_ = value; gaugeRising_ = rising; }

protected:
    miniGameDart();
    ~miniGameDart() override;
    bool init() override;
    void cleanup() override;

private:
    engine::Node* boardLayer_ = nullptr;  // links: our children (or theirs)
    engine::Size boardSize_{kBoardSize, kBoardSize};
    engine::Sprite* target_ = nullptr;
    engine::Vec2 boardCentre_;
    int dartState_ = DART_LOADING;
    engine::Sprite* gauge_ = nullptr;
    engine::Sprite* gaugeMarker_ = nullptr;
    bool markerSide_ = false;
    bool touching_ = false;
    engine::Vec2 lastTouch_;
    float joystickAngle_ = 0;
    float aimDrift_ = 0;
    float elapsed_ = 0;
    int dartsThrown_ = 1;
    float aimingTime_ = 0;
    float gaugeValue_ = 0;
    bool gaugeRising_ = true;
    engine::Vec2 aimPoint_;
    engine::Vec2 restPoint_{320, 10};
    engine::Vec2 hitPoint_;
    engine::Sprite* dart_ = nullptr;  // the dart in hand; landed ones live on as board children
    engine::Sprite* aimRing_ = nullptr;
    engine::Sprite* spread_ = nullptr;
    engine::Sprite* joystick_ = nullptr;
    engine::Sprite* knob_ = nullptr;
    engine::Size joystickSize_;
};
