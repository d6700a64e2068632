#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <string>

namespace engine {
class LabelAtlas;
class Menu;
class MenuItem;
class MenuItemImage;
class Sprite;
}  // namespace engine

class miniTimerBar;

enum MINI_GAME_STATES {
    MINI_GAME_STATE_READY = 0,    // created, counting in
    MINI_GAME_STATE_PLAYING = 1,
    MINI_GAME_STATE_OVER = 2,     // quit or ended
};

// Where a game's init() moves the HUD with placeHud().
enum class miniHudLayout {
    // Target over best score at the top left, the score centred under them, the close button
    // at the top right; the timer bar stays at the bottom.
    Rows,
    // The timer bar along the top; target and best score side by side under it; the score
    // hanging under the target (or centred) and the close button at its right.
    TopBar,
};

// The base of every mini-game: a full-screen layer with the HUD (close button, target, best
// and current score, countdown bar), the ready-go count-in, the game state, score keeping with
// floating numbers, quitting by the close button or the back key, and the hand-over to the
// game-over screen with the best score saved.
//
// A game's init() calls initGameScene() first, then loads its sheet, moves HUD nodes where its
// layout wants them (placeHud()), builds its field, sets the timer, schedules its update, calls
// updateScoreInfo() and last showGameGuid(). The count-in ends by calling gameStart(), which a
// game overrides to reset its play and then calls the base's. Play happens in state 1 only;
// a game ends with showGameOver().
//
// Positions are in the play area (getPlaySize(), the window at content scale 1), origin
// bottom left. Main thread only.
class miniBaseGame : public engine::Layer {
public:
    virtual int getScore() const { return score_; }
    virtual void setScore(int score);
    virtual int getTargetScore() const { return targetScore_; }
    virtual void setTargetScore(int score);
    virtual int getGameIndex() const { return gameIndex_; }
    virtual void setGameIndex(int index) { gameIndex_ = index; }
    virtual int getGameState() const { return gameState_; }
    virtual void setGameState(int state) { gameState_ = state; }
    // Play starts: state 1 and the pack's music.
    virtual void gameStart();

    // Touch callbacks of the game's one-touch listener (it swallows the touches it claims).
    // The base declines every touch.
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);
    virtual void onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
    // Tilt readings, once setTiltEnabled(true); nothing by default.
    virtual void onAcceleration(const engine::Acceleration& acceleration);

    // Builds the HUD and the listeners; false when the layer or the HUD's pictures cannot be
    // made (the game's creation then fails).
    bool initGameScene();
    // Moves the HUD built by initGameScene() to `layout`. In TopBar the score label hangs from
    // its top edge at the left, or in the middle with `centreScore`.
    void placeHud(miniHudLayout layout, bool centreScore = false);
    // Score and target labels show the values.
    void updateScoreInfo();
    // A floating "+n" / "-n" (mode 1 adds the seconds glyph) at `position` in `parent`.
    void playGameNumEff(engine::Node* parent, int zOrder, const engine::Vec2& position, int value, int mode);
    // The ready-go count-in; gameStart() when it ends (about 2.2 s).
    void showGameGuid();
    void menuBackCallback(engine::Ref* sender);
    void backKeyPressed();
    // The game ends: state 2, music off, the best score stored (and flushed) when beaten, then
    // the game-over screen. Ignored once the game is over.
    void showGameOver();

    // Registers (or drops) the tilt listener and switches the device accelerometer.
    void setTiltEnabled(bool enabled);

    // ---- HUD nodes, for games that move them
    miniTimerBar* getTimerBar() const { return timerBar_; }
    engine::MenuItemImage* getCloseButton() const { return closeButton_; }
    engine::LabelAtlas* getScoreLabel() const { return scoreLabel_; }
    engine::Sprite* getHighestTitle() const { return highestTitle_; }  // the best-score row
    engine::LabelAtlas* getHighScoreLabel() const { return highScoreLabel_; }
    engine::Sprite* getTargetTitle() const { return targetTitle_; }  // the target row
    engine::LabelAtlas* getTargetLabel() const { return targetLabel_; }
    float getHighRowWidth() const { return highRowWidth_; }
    float getTargetRowWidth() const { return targetRowWidth_; }
    int getHighScore() const { return highScore_; }
    const engine::Size& getPlaySize() const { return playSize_; }

    // What scripts and the bot call the running game: the table's class name of its index.
    virtual std::string getGameClassName() const;

    // The stored best score of a game index ("mgame_high_score_%d").
    static std::string highScoreKey(int gameIndex);

protected:
    miniBaseGame() = default;
    ~miniBaseGame() override;
    void cleanup() override;

    // Behind the field (z-order 0): the ground picture `file` stretched across the play area.
    void addGround(const std::string& file);
    // Behind the field (z-order 0): the ground, clouds along the top and, upside down, the
    // bottom, and the stars along the top.
    void addSkyBackground(const std::string& groundFile);
    // The cloud band across the play area, centred on it, in `parent` (this game when null):
    // hanging from `y`, or upside down standing on it. Null when the picture is missing.
    engine::Sprite* addClouds(float y, bool upsideDown, engine::Node* parent = nullptr, int z = 0);
    // The faint stars across the play area, hanging from `top`.
    engine::Sprite* addStars(float top, std::uint8_t opacity = 166, engine::Node* parent = nullptr, int z = 0);

    int score_ = 0;
    int targetScore_ = 0;
    int gameIndex_ = 0;
    int gameState_ = MINI_GAME_STATE_READY;
    engine::Size playSize_;

private:
    void startGo();

    miniTimerBar* timerBar_ = nullptr;               // links: our children (or their children)
    engine::MenuItemImage* closeButton_ = nullptr;
    engine::LabelAtlas* scoreLabel_ = nullptr;
    engine::Sprite* highestTitle_ = nullptr;
    engine::LabelAtlas* highScoreLabel_ = nullptr;
    engine::Sprite* targetTitle_ = nullptr;
    engine::LabelAtlas* targetLabel_ = nullptr;
    float highRowWidth_ = 0;
    float targetRowWidth_ = 0;
    int highScore_ = 0;
    engine::Retained<engine::EventListenerTouchOneByOne> touchListener_;
    engine::Retained<engine::EventListenerKeyboard> keyListener_;
    engine::Retained<engine::EventListenerAcceleration> tiltListener_;
};
