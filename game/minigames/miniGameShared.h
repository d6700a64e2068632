#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Retained.h"
#include "engine/base/RetainVector.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class LabelAtlas;
}  // namespace engine

class miniBaseGame;

// The mini-game pack's single entry point and shared state. A host screen hands it a result
// callback and opens the selector or the slot picker; the pack runs in its own root layer on
// the running scene (z-order 9999), launches the chosen game, shows the game-over screen,
// reports to the host and removes itself, handing the screen back as it was.
//
// The host callback receives 1 once when a won game's prize animation ends, and -1 every time
// the pack closes. Main thread only.
class miniGameShared : public engine::Ref {
public:
    // A digit strip of the pack: "0" first, then ":" (plus), ";" (minus), "<" (seconds).
    struct NumFont {
        const char* file;
        int cellWidth, cellHeight;  // pixels, one pixel per point at the pack's scale
    };
    static constexpr NumFont kFontNum1{"MiniGames/miniBMFontNum1.png", 22, 29};
    static constexpr NumFont kFontNum2{"MiniGames/miniBMFontNum2.png", 34, 45};
    static constexpr NumFont kFontScoreEff{"MiniGames/miniBMFontScoreEff.png", 29, 39};
    static constexpr int kRootZOrder = 9999;

    static miniGameShared* getInstance();  // created on first use, never destroyed

    ~miniGameShared() override;

    // Accessors; each setter only stores.
    virtual engine::Node* getGlobalLayer() const { return globalLayer_.get(); }
    virtual void setGlobalLayer(engine::Node* layer) { globalLayer_ = layer; }
    virtual bool getIsSound() const { return isSound_; }
    virtual void setIsSound(bool on) { isSound_ = on; }
    virtual int getCurLanguage() const { return curLanguage_; }
    virtual void setCurLanguage(int language) { curLanguage_ = language; }
    virtual engine::Sprite* getUnlockIcon() const;
    virtual void setUnlockIcon(engine::Sprite* icon) { unlockIcon_ = icon; }
    virtual int getCurGameIndex() const { return curGameIndex_; }
    virtual void setCurGameIndex(int index) { curGameIndex_ = index; }
    virtual float getCurGameScale() const { return curGameScale_; }
    virtual void setCurGameScale(float scale) { curGameScale_ = scale; }
    virtual float getCurGameTPScale() const { return hostContentScale_; }  // the host's content scale
    virtual void setCurGameTPScale(float scale) { hostContentScale_ = scale; }

    using Callback = std::function<void(int result)>;
    // Open the pack on the game selector or the slot picker: the host's actions are paused
    // (when its content scale is not 1), the content scale set to 1 and `keyboard` (the host's
    // back-key listener) disabled until the pack closes.
    void openMiniGameSelector(Callback callback, engine::EventListenerKeyboard* keyboard);
    void openMiniGameSelSlot(Callback callback, engine::EventListenerKeyboard* keyboard);
    // Launches game `index` in the root layer; false, logged, when that game is not built or
    // cannot be made (nothing is launched).
    bool openMiniGame(int index);
    // The running game has ended with `score` (-1: the player quit); once per game.
    void showMiniGameOver(int score);
    void sendMiniGamesCall();  // the last result to the host
    void closeMiniGames();

    std::string getResNameML(const std::string& base) const;
    void playJumpOutAction(engine::Node* node, engine::Vec2 position, float delay);  // by value: callers pass the node's own position
    void playJumpOutSoundEff();

    // ---- state for the pack's screens, scripts and tests
    bool isOpen() const { return static_cast<bool>(globalLayer_); }
    int getLastResult() const { return lastResult_; }
    bool isGameOverShown() const { return gameOverShown_; }
    // The front-most part of the open pack (the selector, the slot picker, the game, the
    // game-over screen) and its class name; nullptr and "" while the pack is closed.
    engine::Node* getFrontPart() const;
    std::string getFrontPartName() const;
    miniBaseGame* getRunningGame() const;  // the game in the root layer, if any

    // Set while a pack screen handles the back key, so that closing does not hand that same
    // key press to the host's listener (the dispatcher is still delivering it).
    void setHandlingBackKey(bool handling) { handlingBackKey_ = handling; }

    // A number label over one of the pack's digit strips; nullptr, logged, without the strip.
    static engine::LabelAtlas* createNumLabel(const std::string& text, const NumFont& font);

    // Drops the open pack's state without calling the host (the game is being torn down).
    void purge();

private:
    miniGameShared() = default;
    void open(engine::Node* screen, Callback callback, engine::EventListenerKeyboard* keyboard);
    void enableHostKeyboard();
    // A running game's ground fills the whole play area opaquely: what lies under it (the
    // host's screen, the pack's screen it was started from) is hidden while it runs, so no
    // frame pays for pixels nobody sees, and shown again when the pack closes.
    void hideUnder(engine::Node* game);
    void showHidden();

    engine::Retained<engine::Node> globalLayer_;
    bool isSound_ = false;
    int curLanguage_ = 0;
    engine::Retained<engine::Sprite> unlockIcon_;  // the host retained it too; the game-over screen drops it
    int curGameIndex_ = 0;
    float curGameScale_ = 1.0f;
    float hostContentScale_ = 1.0f;
    Callback hostCallback_;
    engine::Retained<engine::EventListenerKeyboard> hostKeyboard_;
    engine::RetainVector<engine::Node> pausedHostNodes_;
    engine::RetainVector<engine::Node> hiddenUnderGame_;
    bool gameOverShown_ = false;
    int lastResult_ = 0;
    bool handlingBackKey_ = false;
};
