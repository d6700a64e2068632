#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LabelAtlas;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

// The result panel over a finished game: target and score, success or failure. A success
// plays the prize animation (the padlock over the host's unlock icon bursts, a glow spins),
// then reports the win; OK (or the back key) closes the pack once it is enabled: at once on a
// failure, after the prize animation on a success.
class miniGameOverScene : public engine::Layer {
public:
    static constexpr float kUnlockDelay = 3.5f;

    static miniGameOverScene* create();  // hidden; asks the host for an interstitial

    // result 1 success, -1 failure; score -1 means the player quit.
    void showGameOverScene(int result, int score, int target);
    void startUnlock(float dt);
    void onUnlockDone();
    void menuOkCallback(engine::Ref* sender);
    void backKeyPressed();
    void closeGameOverScene();

    bool isOkEnabled() const { return okEnabled_; }
    int getResult() const { return result_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::MenuItemImage* getOkButton() const { return okButton_; }
    engine::Sprite* getPadlock() const { return padlock_; }
    engine::Sprite* getGlow() const { return glow_; }
    engine::LabelAtlas* getScoreLabel() const { return scoreLabel_; }

protected:
    miniGameOverScene() = default;
    ~miniGameOverScene() override;
    bool init() override;

private:
    // A title picture with a number inside it, the pair centred on the panel at height y.
    engine::LabelAtlas* addRow(const std::string& titleBase, const std::string& text, float y);

    bool okEnabled_ = false;
    bool closing_ = false;
    int result_ = 0;
    engine::Sprite* panel_ = nullptr;  // links: our children (or theirs)
    engine::MenuItemImage* okButton_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::LabelAtlas* targetLabel_ = nullptr;
    engine::LabelAtlas* scoreLabel_ = nullptr;
    engine::Sprite* padlock_ = nullptr;
    engine::Sprite* glow_ = nullptr;
    engine::Retained<engine::EventListenerTouchOneByOne> touchListener_;
    engine::Retained<engine::EventListenerKeyboard> keyListener_;
};
