#pragma once

#include "game/ui/BaseLayer.h"

#include <string>

class BaseNode;

namespace engine {
class Node;
class Widget;
}  // namespace engine

// The main menu: the patients pop in, the title spins in, the start button bounces in and a
// toothbrush brushes in the background. Start, the music switch, the mini-game pack and the
// promotion panel are its buttons; the back key asks whether to leave.
class UIHead : public BaseLayer {
public:
    static UIHead* create(void* param) { return createLayer<UIHead>(param); }

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

    // The mini-game pack's result: 1 a game was won, -1 the pack closed.
    void miniGamesCallBack(int code);
    // Shows the promotion button's "new" mark while some promoted app is not installed yet.
    void updateMoreGames();

    bool isExitDialogShown() const { return exitDialog_ != nullptr; }
    bool isBackKeyArmed() const { return backKeyArmed_; }

protected:
    UIHead() = default;
    friend class BaseLayer;

private:
    void initLayer();
    void createInAnimate();
    void titleIn();
    void startButtonIn();
    void startStage2();
    void startToothbrush();
    void offerActivity();
    void switchMusic(engine::Widget* button);
    void openPromotion(engine::Widget* button);
    void openMiniGames();
    void showExitDialog();
    void closeExitDialog();
    void exitGame();

    engine::Node* find(const char* name) const;

    BaseNode* root_ = nullptr;        // link: our child
    BaseNode* exitDialog_ = nullptr;  // link: our child while the exit dialog is up
    bool backKeyArmed_ = true;
};
