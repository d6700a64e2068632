#pragma once

#include "game/ui/BaseLayer.h"

class BaseNode;

namespace engine {
class Node;
class Widget;
}  // namespace engine

// The patient selection: six stages cleared in order (treated ones can be chosen again, the
// next one is current, the rest locked), the koala behind a 900-gold lock, the gold count, the
// mini-game pack and the video reward. Choosing a patient stores the role, shows its
// introduction for 3 s and switches to the treatment scene; from then on taps are ignored.
class UISelRole : public BaseLayer {
public:
    static constexpr int kStages = 6;
    static constexpr int kKaolaPrice = 900;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kNoticeSeconds = 3.0f;

    static UISelRole* create(void* param) { return createLayer<UISelRole>(param); }

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    // The gold-changed broadcast refreshes the gold count.
    void onNotify(unsigned int code, void* data) override;
    void backKeyPressed() override;

    // The mini-game pack's result: 1 a game was won (paid when the pack closes), -1 closed.
    void miniGamesCallBack(int code);

    void updateGold();
    void updateStageButtonStutas();
    void updateRoleNotice();

    bool isBusy() const { return busy_; }

protected:
    UISelRole() = default;
    friend class BaseLayer;

private:
    void initLayer();
    void choosePatient(int stage);
    void stageTapped(engine::Widget* stage, int number);
    void headTapped(engine::Widget* head, int number);
    void buyKaola();
    void openMiniGames();

    engine::Node* find(const std::string& name) const;

    BaseNode* root_ = nullptr;  // link: our child
    bool busy_ = false;
    bool backKeyArmed_ = true;
    bool rewardPending_ = false;
};
