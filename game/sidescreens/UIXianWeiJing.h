#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RetainVector.h"
#include "game/sidescreens/SideScreenHelpers.h"
#include "game/ui/BaseLayer.h"

#include <functional>
#include <memory>
#include <string>

class BaseNode;

namespace engine {
class ClippingNode;
class LayerColor;
class Node;
class Sprite;
class Widget;
}  // namespace engine

// The microscope's close-up: the mouth magnified and dark except under a lens the player drags
// about. Three problems hide in it (an iced tooth, a germ patch, up to two ulcers), solved with
// three small tools: the air blower melts the ice, the sprayer opens the germ hunt, the ointment
// heals the ulcers. Progress goes to the three microscope flags of the treatment store. The
// done callback runs, and the screen closes, on close, on back and when all three are solved.
class UIXianWeiJing : public BaseLayer {
public:
    static constexpr float kDarkOpacity = 235;
    static constexpr float kLensAlphaThreshold = 0.02f;
    static constexpr float kLensGlide = 0.5f;     // the lens moving onto a tool's target
    static constexpr float kToolApproach = 0.5f;  // the tool copy flying to its target
    static constexpr float kBorder = 0.2f;        // how near (of its own size) the lens may come to the edge

    static UIXianWeiJing* create(void* param) { return createLayer<UIXianWeiJing>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void onNotify(unsigned int code, void* data) override;
    void backKeyPressed() override;
    void onEnter() override;
    void onExit() override;

    void addXwjCallBackFunc(std::function<void()> callback) { callback_ = std::move(callback); }

    engine::Node* findTargetIceTeeth();
    engine::Node* findTargetXijun();
    engine::Node* findTargetKuiYang();
    void shaJunCallBack(bool done);

    void createXiJunAnimate();
    void onTouchJingTou(engine::TouchPhase phase, const engine::Vec2& point);
    void onTouchProp(engine::Widget* tool, const std::string& name, engine::TouchPhase phase, const engine::Vec2& point);
    void moveJingTou(engine::Node* target);
    void createPengWuJiAnimate();
    void createChuifengJiAnimate();
    void createYaogaoAnimate();
    void closeSmallGame();

    engine::Sprite* getLens() const { return lens_; }
    engine::Node* getToolCopy() const { return toolCopy_; }
    bool isGrabbed() const { return grabbed_; }

protected:
    UIXianWeiJing() = default;
    ~UIXianWeiJing() override;
    friend class BaseLayer;

private:
    // The magnified mouth fills the screen opaquely: the scene's pictures under it (the
    // treatment's background and the patient) are not drawn while the microscope is up.
    void coverUnder();
    void uncoverUnder();
    engine::RetainVector<engine::Node> covered_;

    engine::Node* targetOf(const std::string& tool);
    // Flies the copy to (target + offset) and then runs `effect`; without a target the copy goes.
    bool approach(engine::Node* target, const engine::Vec2& offset, std::function<void()> effect);
    void dropToolCopy();
    void close();
    engine::Node* findView(const char* name) const;

    BaseNode* view_ = nullptr;    // link: our child
    BaseNode* tools_ = nullptr;   // link: our child
    engine::Sprite* lens_ = nullptr;  // link: our child, and the dark layer's stencil
    engine::LayerColor* dark_ = nullptr;  // link: in the clipping node
    bool grabbed_ = false;
    engine::Vec2 grabOffset_;
    engine::Node* toolCopy_ = nullptr;  // link: our child while a tool is in use
    bool toolDrag_ = false;
    bool closed_ = false;
    std::function<void()> callback_;
    sidescreens::TouchWatch touches_;
    // Reports from the germ hunt check it: the hunt lives beside us and may outlast us.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
