#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/ui/BaseLayer.h"

#include <functional>
#include <set>
#include <string>

class BaseNode;

namespace engine {
class Action;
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

    static UITeeth* create(void* param) { return createLayer<UITeeth>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void onNotify(unsigned int code, void* data) override;
    // Back to the patient selection.
    void backKeyPressed() override;

    // ---- set-up, teeth and mouth
    void initLayer(int variant);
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
    // The result screen's photo callback: the home button leaves the picture while `hide`.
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
    // A locked prop's inquiry dialog, flying out of it.
    void openXunWen(engine::Widget* prop);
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
    // (UITeethActions.cpp: the dispatch and the common frame every action is built from)
    void startPropAction(const std::string& propName, const engine::Vec2& position);
    // Each family of actions starts its own props; false when the prop is not one of them.
    bool startToothAction(const std::string& propName, const engine::Vec2& position);
    bool startMouthAction(const std::string& propName, const engine::Vec2& position);

    // The common frame. Step 1, the target: the tooth of `kind` nearest to `position`; when
    // there is none the icon flies back visibly and the result is nullptr. Step 2: the patient
    // cries when `cry`.
    engine::Node* beginToothAction(const std::string& kind, const engine::Vec2& position, bool cry = true);
    // Step 3, the approach: the drag icon moves to the world point in the flight time, then
    // `then` runs (on the icon, so it dies with it).
    void approachThen(const engine::Vec2& world, std::function<void()> then);
    // A wait on the drag icon, then `then`.
    void afterOnIcon(float seconds, std::function<void()> then);
    // Step 5, the effect: the icon flies back visibly, `kind` is cleared on the tooth, the teeth
    // are redrawn and the prop's care item is done once no tooth of that kind is left.
    void finishToothAction(const std::string& propName, const std::string& kind, int tooth);
    // The care item of `propName` is done when no tooth of `kind` is left.
    void markDoneWhenNoneLeft(const std::string& propName, const std::string& kind);
    // Adds a dialog or close-up an action opens; it reports back through the callback it was
    // given before this call.
    void openSideScreen(BaseLayer* screen, int zOrder = 0);
    // The frame a loaded sheet offers, or nullptr (logged once per name).
    bool hasFrame(const std::string& frame);
    // A sprite of a cached frame, or nullptr (logged once per name).
    engine::Sprite* createFrameSprite(const std::string& frame);
    // Loads "ImgRes/<name>.plist" with its texture.
    static void loadSheet(const std::string& name);
    // To shake: a jump in place of height 5, one jump, 0.1 s, for ever.
    static engine::Action* createShake();
    // Tooth number n of the drawn teeth: the image "Img_Teeth_<n>", or nullptr.
    engine::Node* toothImage(int tooth);

    // ---- the tooth actions (one file per family: UITeethToothTools.cpp hook, swab, tweezers,
    // drill bit; UITeethPickTools.cpp handpiece and magic bottle with their dialogs and decoys;
    // UITeethPulling.cpp pliers, hammer and the new tooth styles; UITeethBraces.cpp braces and
    // the filler)
    void createGouAnimate(const engine::Vec2& position);
    void createMianQianAnimate(const engine::Vec2& position);
    void createJiaZiAnimate(const engine::Vec2& position);
    void createTeethPhone2(const engine::Vec2& position);
    void selPhoneProp(const engine::Vec2& position);
    void phoneCallBack(int choice);
    void createTeethPhone(const engine::Vec2& position);
    void createYaqianAnimate(const engine::Vec2& position);
    void selMoPingProp();
    void MoPingCallBackFunc(int choice);
    void createMoFaPingAnimate();
    void createDianzuanAnimate(const engine::Vec2& position);
    void createQianZiAnimate(const engine::Vec2& position);
    void createChuiziAnimate();
    void teethDialogCallBack(int tooth, int style);
    void createSelYaGuDialog(const engine::Vec2& position);
    void yaguDialogCallBack(int tooth, int brace);
    void createTianChongQiAnimate(const engine::Vec2& position);
    void tianChongQiCallBack(int tooth);
    // The style picture of tooth n: "ya_up_4_%d.png" with s + 1 (teeth 1 to 9), else
    // "ya_down_8_%d.png" with s + 4.
    static std::string stylePicture(int tooth, int style);

    // ---- the mouth actions (UITeethMouthActions.cpp and one file per family)
    void selYaShuaProp();
    void yaShuaCallBack(int choice);
    void createYaShuaAnimate();
    void createMaTingBaAnimate();
    void createShuaziAnimate();
    void createTanshiJingAnimate();
    void createYaogaoAnimate(const engine::Vec2& position);
    void createPulpitisAnimate(const engine::Vec2& position);
    void pulpitisCallBack(bool success, int spot);
    void createPengwuAnimate();
    void createJiGuangQiangAnimate();
    void shaJunCallBack(bool done);
    void createXianweijingAnimate();
    void xianweijingCallBack();
    void createZhiJinAnimate();
    void createShuiGuanAnimate();
    // The world position of "Panel_Teeth", where most mouth tools go.
    engine::Vec2 teethPanelPosition();
    // Whether the magnifier has looked into the mouth (the ointment, spray and laser wait for it).
    bool magnifierDone();
    // Spray and laser: true when the germs are there to fight; otherwise the icon goes home.
    bool germsCanBeFought();
    // Opens the germ hunt for the spray or the laser.
    void openShaJun(const std::string& propName);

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
