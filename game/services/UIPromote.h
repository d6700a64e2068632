#pragma once

#include "engine/base/Geometry.h"
#include "game/ui/BaseLayer.h"

#include <functional>
#include <string>

class BaseNode;
struct GamePublicData;

namespace engine {
class Widget;
}

// The promotion panel behind the main menu's free-gold button: the promoted apps, one row
// each with icon, name and reward. "Install" opens the app's store page; once the host reports
// the app installed the row's button pays its reward once, through the reward animation, and
// the app is never listed again. Rows come in one by one after the panel has flown in.
class UIPromote : public BaseLayer {
public:
    static constexpr float kFlySeconds = 0.5f;
    static constexpr std::uint8_t kDimmed = 180;

    static UIPromote* create(void* param) { return createLayer<UIPromote>(param); }

    // Flies in from `position` (world points); `callback` runs when the panel has flown out.
    void createInAnimate(const engine::Vec2& position, std::function<void()> callback);
    void createOutAnimate();
    void backKeyPressed() override;

    int getRowCount() const { return rows_; }

protected:
    UIPromote() = default;
    friend class BaseLayer;
    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;

private:
    void initLayer();
    void initItem();
    bool isListed(const GamePublicData& app) const;
    void buildRow(const GamePublicData& app);
    void addRowsOneByOne();
    void collect(engine::Widget* button);

    BaseNode* root_ = nullptr;  // link: our child
    std::size_t next_ = 0;      // the next record of the promoted-app list to consider
    int rows_ = 0;
    engine::Vec2 launch_;
    std::function<void()> callback_;
    std::string suffix_ = "en";
    bool flyingIn_ = false;
    bool leaving_ = false;
};
