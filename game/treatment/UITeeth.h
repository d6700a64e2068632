#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/ui/BaseLayer.h"

#include <set>
#include <string>

class BaseNode;

namespace engine {
class ImageView;
class Node;
class Widget;
}  // namespace engine

// Which paging button the prop bar shows.
enum Change_Button_Type {
    Change_Button_None = 0,   // both hidden
    Change_Button_Left = 1,   // the second page is in view
    Change_Button_Right = 2,  // the first page is in view
};

// The treatment scene: the chosen patient's open mouth with the teeth of a random layout
// variant, the face that follows the finger, the lamp that starts the treatment, and the prop
// bar whose tools are dragged onto their targets. Built from the role in TRTeethData and the
// configuration and layout files named after role and variant; it receives nothing else.
//
// The code is split by concern: UITeeth.cpp (set-up, teeth, mouth, lamp, menu, routing),
// UITeethFace.cpp (the patient's reactions), UITeethPropBar.cpp (bar, paging, prompts),
// UITeethDrag.cpp (dragging, hit tests, fly-back) and UITeethActions.cpp (what a dropped prop
// does).
class UITeeth : public BaseLayer {
public:
    static constexpr float kPageWidth = 640.0f;
    // How long the finished mouth stays in view before the patient selection comes back.
    static constexpr float kResultSeconds = 1.5f;

    static UITeeth* create(void* param) { return createLayer<UITeeth>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void onNotify(unsigned int code, void* data) override;
    // Back to the patient selection.
    void backKeyPressed() override;

    // ---- set-up, teeth and mouth
    void initLayer(int variant);
    // Fits the patient between the prop bar and the buttons along the top of the screen:
    // centred on tall screens, smaller on short ones, so the video button covers no face.
    void fitPatientToScreen();
    // Redraws every tooth from the tooth records: base picture by priority, one overlay child
    // per overlay defect (kept while its defect stays, so its random turn stays too).
    void updateTeeth();
    void initTeethBlackLayer();
    void initYagu();
    void initMouthStutas();
    void initXijun();
    void initEyeBallPos();
    // Row 0 upper, 1 lower; brace frame "yg_%02d.png".
    void showYagu(int row, int brace, bool visible);
    void createLightPromptAniate();
    void createTanshidengAnimate();
    void createPlayVideo();
    // Hands over to the result screen once every care item is done; at most once per visit.
    void createResult();
    void photoCallBackFunc(bool hide);

    // ---- the patient's face
    void createRoleNormalAnimate();
    void createRoleFearAnimate();
    void createRoleCryAnimate(bool crying);
    void isShowTear(bool show);
    void isShowEyeAnimate(bool show);
    void isShowEyeBall(bool show);
    void setEyeBallScale(float scale);
    void resetEyeBallPos();
    void updateEyeBallMovePos(const engine::Vec2& position);

    // ---- the prop bar
    void initProp(int variant);
    void initHuli();
    void initHelp();
    void setPropTouchStutas(bool touchable);
    void setRightTouchEnabel(bool touchable);
    void showChangeLeftAndRightButton(Change_Button_Type type);
    void createPropBarChangeAnimate(int from, int to);
    void createPropPromptAniate();
    void createJianTouAnimate();
    void showHelp(const std::string& frame);
    void hideHelp();
    void showTargetPromptJiantou(const std::string& propName);
    void createPromptJiantouAnimate(engine::Node* arrow);
    void hidePromptJiantou();
    // The unlock dialog's callback: the prop turns white and loses its lock.
    void getPropStutas(engine::Node* prop, bool unlocked);
    void clearBlackPropWenHao();

    // ---- dragging
    void onTouchProp(engine::Ref* sender, const std::string& name, engine::TouchPhase phase);
    void createTouchMovePropIcon(engine::Widget* prop);
    void updateTouchMovePosPropIcon(const engine::Vec2& position);
    void clearTouchMovePropIcon();
    // Whether the drag icon's world position lies on the prop's target.
    bool objectCollision(const std::string& propName);
    // The first node the prop is tested against (a tooth, a mouth spot or a hit area), or
    // nullptr when it has none left: where a player, or the bot, would take it.
    engine::Node* findPropTarget(const std::string& propName);
    // Nearest targets (world positions); nullptr when there is none.
    engine::Node* getTargetTeeth(const std::string& kind, const engine::Vec2& position);
    engine::Node* getYaoGaoOrPulpitisTarget(engine::Node* sprite, const engine::Vec2& position);
    engine::Node* getTargetProp(const std::string& name);
    // Flies the drag icon back to its bar prop and ends the action (prompt, page hint,
    // completion check).
    void propMoveOldPos(bool visible);
    float getPropMoveTime(const engine::Vec2& target);
    float getRotationPropAngle(const engine::Vec2& position);

    // ---- what a dropped prop does: started with the drag icon's world position
    void startPropAction(const std::string& propName, const engine::Vec2& position);

    // ---- state, for the props' actions, the bot and tests
    int getVariant() const { return variant_; }
    engine::Node* getDragIcon() const { return dragIcon_; }
    engine::Node* getHintHand() const { return hintHand_; }
    engine::Node* getBlackMask() const { return blackMask_; }
    bool isDragging() const { return dragging_; }
    bool isFrightened() const { return frightened_; }
    bool isInputBlocked() const { return inputBlocked_; }
    void setInputBlocked(bool blocked) { inputBlocked_ = blocked; }
    BaseNode* getRoleLayout() const { return roleLayout_; }
    BaseNode* getPropLayout() const { return propLayout_; }
    BaseNode* getMenuLayout() const { return menuLayout_; }
    BaseNode* getXijunLayout() const { return xijun_; }
    const std::string& getFramePrefix() const { return framePrefix_; }
    // A node of the role layout by exact name, logged once per name when absent.
    engine::Node* findRole(const std::string& name);
    // The same without the log line, for nodes that may be gone on purpose.
    engine::Node* findRoleOptional(const std::string& name) const;
    // The bar panel "Panel_PropBar", or nullptr (logged once).
    engine::Node* getPropBar();
    engine::Widget* findMenuButton(const std::string& name);

    static engine::Vec2 worldPositionOf(const engine::Node* node);

protected:
    UITeeth() = default;
    ~UITeeth() override;
    friend class BaseLayer;

private:
    void watchTouches();
    void unwatchTouches();
    void onWatchedTouch(engine::TouchPhase phase, engine::Touch* touch);
    engine::Node* eye(int index);
    void logMissing(const std::string& what);
    void onLampTapped(engine::Widget* lamp);
    void onPageButton(engine::Widget* button, int from, int to);
    void finishFlyBack(engine::Node* barProp);

    BaseNode* roleLayout_ = nullptr;   // link: our child
    BaseNode* propLayout_ = nullptr;   // link: our child
    BaseNode* xijun_ = nullptr;        // link: a child of "Sprite_Mouth_0" while shown
    BaseNode* menuLayout_ = nullptr;   // link: our child
    engine::Node* dragIcon_ = nullptr;   // link: our child while a prop is out of the bar
    engine::Sprite* blackMask_ = nullptr;  // link: in the role layout until the lamp fades it
    engine::Sprite* hintHand_ = nullptr;   // link: our child while pointing
    engine::Vec2 touchOffset_;  // grab offset: touch-began point minus the prop's world position
    engine::Vec2 eyeRest_[2];
    bool frightened_ = false;
    bool dragging_ = false;
    bool inputBlocked_ = false;
    bool handShown_ = false;
    std::string framePrefix_;
    int variant_ = 0;

    // Bar props stop hearing a touch once hidden, so the scene follows the dragging finger
    // itself: this listener sees every touch before the widgets do.
    engine::Retained<engine::EventListenerTouchOneByOne> touchWatcher_;
    engine::Vec2 touchPosition_;  // where the touch being dispatched now is
    int touchId_ = -1;            // and which finger it is
    int dragTouchId_ = -1;        // the finger that lifted the prop now dragged
    std::set<std::string> missingLogged_;
};
