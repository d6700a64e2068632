/*
 * Builds the treatment scene and routes its touches. onCreate picks a random variant, loads the
 * records and layouts for it and keeps links to the layouts. The mouth starts under a dark mask
 * with the props untouchable; tapping the lamp fades the mask, and the end of that fade enables
 * the props. The scene's own listener notes each touch's position and finger before the widgets
 * report through onTouchEvent, and it alone supplies the moves and the end of a drag. Once the
 * records say the game is over, createResult replaces the prop bar with the result screen.
 */
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/data/TRUserData.h"
#include "game/screens/UIVideo.h"
#include "game/sidescreens/UIHuli.h"
#include "game/sidescreens/UIResult.h"
#include "game/text/ToolHelper.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <algorithm>

namespace {

// The overlay defects, drawn as children of the tooth image named after the kind.
const char* const kOverlayKinds[] = {"Ice_Teeth",   "Stain_Teeth", "Hole_Teeth", "Crcaks_Teeth",
                                     "Leaf1_Teeth", "Leaf2_Teeth", "Gou_Teeth",  "Mian_Teeth"};

// An empty field draws nothing either: the records treat "" like "null".
bool isSet(const std::string& field) { return !field.empty() && field != "null"; }

// rfind limited to position 0 can match only at the start, so the rest of the text is not
// searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// The listener's callbacks capture this, so it must be unregistered before the scene is gone.
// After onDestroy has already done so, this call finds no listener and returns.
UITeeth::~UITeeth() { unwatchTouches(); }

engine::Vec2 UITeeth::worldPositionOf(const engine::Node* node) {
    if (!node)
        return {};
    const engine::Node* parent = node->getParent();
    // A node's position is given in its parent's space, so the parent does the conversion. A node
    // without a parent returns its position unchanged.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

void UITeeth::logMissing(const std::string& what) {
    // insert reports true only for a text not yet in the set, so a lookup repeated on every touch
    // logs once.
    if (missingLogged_.insert(what).second)
        engine::log("UITeeth: no node %s", what.c_str());
}

engine::Node* UITeeth::findRoleOptional(const std::string& name) const {
    return treatment::findExact(roleLayout_, name);
}

engine::Node* UITeeth::findRole(const std::string& name) {
    engine::Node* node = findRoleOptional(name);
    if (!node)
        logMissing(name + " in the role layout");
    return node;
}

engine::Node* UITeeth::getPropBar() {
    engine::Node* bar = treatment::findExact(propLayout_, "Panel_PropBar");
    if (!bar)
        logMissing("Panel_PropBar in the prop layout");
    return bar;
}

// Also null, and logged the same way, when a node of that name exists but is not a Widget.
engine::Widget* UITeeth::findMenuButton(const std::string& name) {
    auto* button = dynamic_cast<engine::Widget*>(treatment::findExact(menuLayout_, name));
    if (!button)
        logMissing(name + " in UIGameMenu.csb");
    return button;
}

void UITeeth::onCreate(void*) {
    TRTeethData* data = TRTeethData::getInstance();
    if (data->getRoleResPath().empty()) {
        // Reached without the patient selection (a script, a test): treat the stored index.
        engine::log("UITeeth: no role was chosen; role %d is treated", data->getRoleResIndex());
        data->setRoleResPath(data->getRoleResIndex());
    }
    if (data->getRoleResPath() == "Airen") {
        data->setSmallIceStutas(false);
        data->setSmallXJStutas(false);
        data->setSmallKYStutas(false);
    }

    // Reset before the steps below, which fill some of these again: initLayer sets framePrefix_,
    // initXijun sets xijun_ and createLightPromptAniate sets hintHand_.
    framePrefix_.clear();
    frightened_ = dragging_ = inputBlocked_ = handShown_ = false;
    dragIcon_ = nullptr;
    xijun_ = nullptr;
    hintHand_ = nullptr;

    // The variant is 0 to 3 and becomes part of the configuration file names. The draw has 10001
    // possible values, so 0 comes from 2501 of them and the others from 2500 each, which is
    // practically even.
    variant_ = static_cast<int>(ToolHelper::getRandom_int(0, 10000) % 4);
    initLayer(variant_);
    initProp(variant_);

    // Needs roleLayout_ and framePrefix_ from initLayer. It must also create the mask before
    // createLightPromptAniate runs, because that call may light the mouth at once.
    initTeethBlackLayer();
    initYagu();
    initMouthStutas();
    initEyeBallPos();
    initHelp();
    initHuli();

    isShowTear(false);
    menuLayout_ = LoadUIFile("UIGameMenu.csb");
    if (menuLayout_)
        addChild(menuLayout_);
    hidePromptJiantou();

    createRoleNormalAnimate();
    // Has to come before createLightPromptAniate: with neither a lamp switch nor a mask, that call
    // enables the props immediately, and disabling them afterwards would leave them dead.
    setPropTouchStutas(false);
    setRightTouchEnabel(false);
    createLightPromptAniate();

    GameApp::getInstance()->setAdPos(0);
    GameApp::getInstance()->setAdView(true, this);
    createPlayVideo();
    watchTouches();
}

void UITeeth::onDestroy() { unwatchTouches(); }

void UITeeth::onNotify(unsigned int, void*) {}

void UITeeth::backKeyPressed() { GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr); }

void UITeeth::initLayer(int variant) {
    TRTeethData* data = TRTeethData::getInstance();
    const std::string role = data->getRoleResPath();
    // Role "Airen" with variant 2 reads Config/Data_Airen_2.json and Config/Data_Mouth_2.json; the
    // mouth file depends on the variant alone.
    data->readTeethJsonData("Config/Data_" + role + "_" + std::to_string(variant) + ".json");
    data->readMouthData("Config/Data_Mouth_" + std::to_string(variant) + ".json");
    data->initSelShuaZiStutas();
    data->initSelPhoneStutas();
    data->initSelMoPingStutas();

    roleLayout_ = LoadUIFile(("UIRole_" + role + ".csb").c_str());
    if (roleLayout_)
        addChild(roleLayout_);
    framePrefix_ = role + "/";
    data->readPropBaseData("Config/Data_Prop.json");

    // Comes after both the records and the role layout are loaded, since it matches the one
    // against the images of the other.
    updateTeeth();
    showChangeLeftAndRightButton(Change_Button_Right);
}

void UITeeth::updateTeeth() {
    std::vector<T_TeethData>& teeth = TRTeethData::getInstance()->getTeethData();
    // Teeth are numbered from 1 in the layout and in the image tags, while the records start at 0:
    // Img_Teeth_1 shows teeth[0].
    for (std::size_t k = 1; k <= teeth.size(); ++k) {
        const T_TeethData& tooth = teeth[k - 1];
        auto* image = dynamic_cast<engine::ImageView*>(findRoleOptional("Img_Teeth_" + std::to_string(k)));
        if (!image)
            continue;
        image->setTag(static_cast<int>(k));
        image->setVisible(true);

        // The last picture loaded wins: Skew over Duan over Stone over Yellow over Normal.
        bool loaded = false;
        for (const std::string* field : {&tooth.Yellow_Teeth, &tooth.Stone_Teeth, &tooth.Duan_Teeth})
            if (isSet(*field)) {
                treatment::showFrame(image, *field);
                // Set even when the frame could not be shown, so Normal_Teeth stands in only for a
                // tooth with none of these fields set.
                loaded = true;
            }
        if (isSet(tooth.Skew_Teeth))
            treatment::showFrame(image, tooth.Skew_Teeth);
        else if (!loaded && isSet(tooth.Normal_Teeth))
            treatment::showFrame(image, tooth.Normal_Teeth);

        for (const char* kind : kOverlayKinds) {
            // The result is dereferenced without a test, so every name in kOverlayKinds must be
            // one that defectField knows.
            const std::string& field = *TRTeethData::defectField(tooth, kind);
            engine::Node* overlay = image->getChildByName(kind);
            // A cleared field takes its overlay off the tooth, which is how a treated defect
            // leaves the picture on the next redraw.
            if (!isSet(field)) {
                if (overlay)
                    image->removeChild(overlay, true);
                continue;
            }
            if (overlay)
                continue;  // kept as it is, random turn included
            engine::ImageView* picture = engine::ImageView::create(field, engine::ImageKind::Frame);
            if (!picture)
                continue;  // the widget logged the missing frame
            // The next redraw finds the overlay by this name; without it, each call would add
            // another copy.
            picture->setName(kind);
            picture->setAnchorPoint(image->getAnchorPoint());  // as a copy of the tooth would have
            picture->setFlippedX(image->isFlippedX());
            picture->setFlippedY(image->isFlippedY());
            const engine::Size size = image->getContentSize();
            // The centre of the tooth in its own coordinates: an image of 40 by 60 puts the
            // overlay at (20, 30).
            picture->setPosition(0.5f * size.width, 0.5f * size.height);
            // Wrapped in std::string so that the characters are compared, not the two pointers.
            if (std::string(kind) == "Gou_Teeth" || std::string(kind) == "Mian_Teeth")
                picture->setRotation(static_cast<float>(ToolHelper::getRandom_int(0, 360)));
            image->addChild(picture);
        }
    }
}

void UITeeth::initTeethBlackLayer() {
    engine::Node* mouth = findRole("Sprite_Mouth_0");
    if (mouth && mouth->getParent()) {
        mouth->setLocalZOrder(0);
        if (engine::Sprite* mask = engine::Sprite::createWithSpriteFrameName("mouth_1.png")) {
            // Laid over the mouth exactly, so the dark shape matches the opening.
            mask->setAnchorPoint(mouth->getAnchorPoint());
            mask->setPosition(mouth->getPosition());
            mask->setScale(mouth->getScaleX(), mouth->getScaleY());
            mask->setColor({0, 0, 0});
            // 200 of 255 is about 78 percent opaque, so the mouth shows faintly until the lamp
            // fades the mask to 0.
            mask->setOpacity(200);
            mask->setName("Sprite_BlackMask");
            mouth->getParent()->addChild(mask, 3);
            blackMask_ = mask;
        }
    }
    if (engine::Node* gums = findRole("Sprite_Mouth_1"))
        treatment::showFrame(gums, framePrefix_ + "mouth_2.png");
}

void UITeeth::initYagu() {
    for (const char* name : {"Sprite_Yagu_0", "Sprite_Yagu_1"})
        if (engine::Node* braces = findRoleOptional(name))
            braces->setVisible(false);
}

void UITeeth::showYagu(int row, int brace, bool visible) {
    engine::Node* braces = findRoleOptional("Sprite_Yagu_" + std::to_string(row));
    if (!braces)
        return;
    braces->setVisible(visible);
    treatment::showFrame(braces, NodeHelper::formatName("yg_%02d.png", brace));
}

void UITeeth::initMouthStutas() {
    const T_MouthStutas mouth = TRTeethData::getInstance()->getMouthStutas(TRTeethData::getInstance()->getRoleResPath());
    if (mouth.XiJun == 1) {
        initXijun();
    } else if (xijun_) {
        xijun_->removeFromParent();
        xijun_ = nullptr;
    }
    // The nodes are removed, not hidden, so a later call cannot bring them back even if their
    // field is set again. A repeated call finds nothing and does nothing, hence the lookup that
    // does not log.
    auto removeAll = [this](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (engine::Node* node = findRoleOptional(name))
                node->removeFromParent();
    };
    if (mouth.KuiYang == 0)
        removeAll({"Img_Ky_0", "Img_Ky_1"});
    if (mouth.YaYin == 0)
        removeAll({"Img_Pul_0", "Img_Pul_1"});
    if (mouth.KouShui == 0)
        removeAll({"Panel_KouShui"});
    if (mouth.Shui == 0)
        removeAll({"Panel_Shui"});
}

void UITeeth::initXijun() {
    engine::Node* mouth = findRole("Sprite_Mouth_0");
    if (!mouth)
        return;
    if (engine::Node* teeth = findRole("Panel_Teeth"))
        teeth->setLocalZOrder(1);
    BaseNode* overlay = LoadUIFile("UIXijun.csb");
    if (!overlay)
        return;
    const engine::Size size = mouth->getContentSize();
    overlay->setPosition(0.5f * size.width, 0.5f * size.height);
    mouth->addChild(overlay);
    xijun_ = overlay;

    engine::Node* panel = treatment::findExact(overlay, "Panel_Xijun");
    if (!panel) {
        logMissing("Panel_Xijun in UIXijun.csb");
        return;
    }
    // The wait grows by 1.2 s per germ, the time one germ takes to grow, stay and shrink. With
    // four germs the first round starts at 4.8, 6.0, 7.2 and 8.4 s, each as the one before closes.
    // The wait is part of each loop, so the cycles last 6.0, 7.2, 8.4 and 9.6 s and later rounds
    // may overlap.
    const auto count = static_cast<float>(panel->getChildrenCount());
    float index = 0;
    for (engine::Node* germ : panel->getChildren()) {
        germ->setScale(0);
        germ->setOpacity(0);
        // Hidden until the magnifier shows them; each pops up in turn, a little later than the last.
        germ->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::DelayTime::create((count + index) * 1.2f), engine::ScaleTo::create(0.1f, 0.5f),
             engine::DelayTime::create(1), engine::ScaleTo::create(0.1f, 0)})));
        index += 1;
    }
}

void UITeeth::createLightPromptAniate() {
    engine::Node* lamp = findRole("Img_Light");
    if (!lamp) {
        // Without a switch nobody could ever light the mouth: it is lit straight away.
        createTanshidengAnimate();
        return;
    }
    engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName("help_help.png");
    if (!hand)
        return;
    hand->setName("Sprite_HintHand");
    // The lamp sits in the role layout and the hand is a child of the scene, so the position goes
    // through world space to get from one to the other.
    hand->setPosition(convertToNodeSpace(worldPositionOf(lamp)));
    hand->setAnchorPoint({0.1f, 0.75f});
    hand->setScale(0.75f);
    addChild(hand);
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.75f), engine::ScaleTo::create(0.5f, 1))));
    hintHand_ = hand;
}

void UITeeth::onLampTapped(engine::Widget* lamp) {
    engine::Audio::get().playEffect("Sound/kaideng.wav");
    // Switched off at once, so a second tap cannot start the lighting sequence again while the
    // first is running.
    if (lamp)
        lamp->setTouchEnabled(false);
    if (hintHand_) {
        hintHand_->removeFromParent();
        hintHand_ = nullptr;
    }
    createTanshidengAnimate();
}

void UITeeth::createTanshidengAnimate() {
    if (engine::Node* glow = findRoleOptional("Img_ColorLight"))
        glow->setOpacity(255);
    engine::Node* light = findRole("Sprite_Light");
    // Three rounds of 0.2 s make 0.6 s of flicker, ending fully lit. The mask's delay below has
    // the same length, so the dark begins to fade when the flicker stops.
    if (light)
        light->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::FadeTo::create(0.1f, 0), engine::FadeTo::create(0.1f, 255)), 3));

    // The props are enabled before the lamp is looked for, so a layout without Sprite_Light still
    // becomes playable.
    auto lightUp = [this] {
        setPropTouchStutas(true);
        createPropPromptAniate();
        engine::Node* lamp = findRoleOptional("Sprite_Light");
        if (!lamp)
            return;
        // Read before the removal, which cuts the lamp's link to its parent.
        engine::Node* arm = lamp->getParent();
        lamp->removeFromParent();
        // The lamp's own group swings away; a lamp placed straight in the layout root only goes.
        if (arm && roleLayout_ && arm != roleLayout_ && arm != roleLayout_->getRootNode())
            arm->runAction(engine::Sequence::create(engine::MoveBy::create(1, {-300, 0}), engine::RemoveSelf::create()));
    };
    if (!blackMask_) {
        lightUp();
        return;
    }
    blackMask_->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.6f), engine::FadeTo::create(1, 0), engine::CallFunc::create([this, lightUp] {
             // The mask runs the action that holds this callback. Removing it could free the mask,
             // the action and the captured lightUp in the middle of the call, so a reference is
             // held until lightUp has returned.
             engine::Retained<engine::Node> keep(blackMask_);
             blackMask_->removeFromParent();
             blackMask_ = nullptr;
             lightUp();
         })}));
}

void UITeeth::createPlayVideo() {
    if (!menuLayout_)
        return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Vec2 at(visible.width * 0.5f, visible.height - 50.420166f);
    UIVideo* video = UIVideo::create(&at);
    if (!video)
        return;
    // Added before anything is measured, because worldPositionOf works through the chain of
    // parents.
    menuLayout_->addChild(video);
    // The button's layout keeps its button above its caption, away from the layout's origin:
    // the button itself goes to the top centre, and the whole of it leaves the screen when it
    // hides, caption included.
    float travel = 100.84033f;
    if (engine::Node* button = treatment::findExact(video, "Button_Video")) {
        // The distance from the button's present place to the wanted one; moving the whole layout
        // by it carries the caption along.
        const engine::Vec2 off = at - worldPositionOf(button);
        video->setPosition(video->getPosition() + off);
        float lowest = worldPositionOf(button).y - 0.5f * button->getContentSize().height;
        if (engine::Node* caption = treatment::findExact(video, "Img_Word"))
            lowest = std::min(lowest, worldPositionOf(caption).y - 0.5f * caption->getContentSize().height);
        // The default is the least distance. On a screen 1136 high, a lowest edge at 1045.58 needs
        // only 90.42 and keeps 100.84, while a caption reaching down to 1000 raises it to 136.
        travel = std::max(travel, visible.height - lowest);
    }
    // The two moves are relative and cancel out, so the layout does not drift however often the
    // loop runs: 5 s in view, 10 s away.
    video->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(5), engine::MoveBy::create(0.25f, {0, travel}), engine::DelayTime::create(10),
         engine::MoveBy::create(0.25f, {0, -travel})})));
}

void UITeeth::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (inputBlocked_)
        return;
    // The event carries no point of its own; the position was stored by the touch listener, which
    // runs ahead of the widgets.
    updateEyeBallMovePos(touchPosition_);

    if (startsWith(name, "dj_")) {
        // A bar prop hears the began of its touch; the rest of a drag comes from the scene's
        // own watch of that finger (a hidden prop hears nothing more).
        if (phase == engine::TouchPhase::Began)
            onTouchProp(sender, name, phase);
        return;
    }
    if (phase != engine::TouchPhase::Ended)
        return;

    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (name == "Button_ChangeLeft") {
        onPageButton(widget, 2, 1);
    } else if (name == "Button_ChangeRight") {
        onPageButton(widget, 1, 2);
    } else if (name == "Img_Light") {
        onLampTapped(widget);
    } else if (name == "Button_HuLi") {
        pressButton(widget, [this, widget] {
            if (widget)
                widget->setTouchEnabled(true);
            if (UIHuli* care = UIHuli::create(nullptr))
                addChild(care);
        });
    } else if (name == "Button_Home") {
        pressButton(widget, [widget] {
            if (widget)
                widget->setTouchEnabled(true);
            GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
            GameApp::getInstance()->showInterAD();
        });
    }
}

void UITeeth::createResult() {
    // The hidden prop layout doubles as the mark that the hand-over has happened: it is made
    // invisible below, and any later call returns here.
    if (!TRTeethData::getInstance()->isGameOver() || !propLayout_ || !propLayout_->isVisible())
        return;
    if (engine::Node* background = findRoleOptional("Sprite_Prop_Bar"))
        background->setVisible(false);
    propLayout_->setVisible(false);
    if (menuLayout_)
        menuLayout_->setLocalZOrder(10);
    if (engine::Widget* care = findMenuButton("Button_HuLi"))
        care->setVisible(false);
    showChangeLeftAndRightButton(Change_Button_None);  // the bar they turn is gone
    if (UIResult* result = UIResult::create(nullptr)) {
        // barIn and hide are opposites: false from the result screen moves the home button out to
        // the left, true brings it back.
        result->addCallBackFuncToPhoto([this](bool barIn) { photoCallBackFunc(!barIn); });
        addChild(result);
    }
    // Recorded for this role whether or not the result screen could be created.
    TRUserData::setGameStageStutas("ColumnName_Stage%d", TRTeethData::getInstance()->getRoleResIndex(), true);
    engine::log("UITeeth: treatment of %s finished", TRTeethData::getInstance()->getRoleResPath().c_str());
}

void UITeeth::photoCallBackFunc(bool hide) {
    engine::Widget* home = findMenuButton("Button_Home");
    if (!home)
        return;
    // A button 80 wide travels 100. The move is relative, so hide and show must alternate: two
    // hides in a row would shift it by 200.
    const float shift = home->getContentSize().width + 20;
    home->runAction(engine::EaseSineOut::create(engine::MoveBy::create(0.5f, {hide ? -shift : shift, 0})));
}

void UITeeth::watchTouches() {
    // Drops a listener left from an earlier call, so that no touch is handled twice.
    unwatchTouches();
    touchWatcher_ = engine::EventListenerTouchOneByOne::create();
    // Without swallowing, the same touch still reaches the widgets after this listener.
    touchWatcher_->setSwallowTouches(false);
    touchWatcher_->onTouchBegan = [this](engine::Touch* touch) {
        touchId_ = touch->getId();
        touchPosition_ = touch->getLocation();
        return true;  // claimed, so its moves and end come here too
    };
    touchWatcher_->onTouchMoved = [this](engine::Touch* touch) { onWatchedTouch(engine::TouchPhase::Moved, touch); };
    touchWatcher_->onTouchEnded = [this](engine::Touch* touch) { onWatchedTouch(engine::TouchPhase::Ended, touch); };
    touchWatcher_->onTouchCancelled = [this](engine::Touch* touch) {
        onWatchedTouch(engine::TouchPhase::Cancelled, touch);
    };
    // Before every widget, so the position is known when a widget reports.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touchWatcher_.get(), -1);
}

void UITeeth::unwatchTouches() {
    if (!touchWatcher_)
        return;
    // With no director left there is no dispatcher to unregister from; the listener is released
    // either way.
    if (engine::Director* director = engine::Director::peekInstance())
        director->getEventDispatcher()->removeEventListener(touchWatcher_.get());
    touchWatcher_.reset();
}

void UITeeth::onWatchedTouch(engine::TouchPhase phase, engine::Touch* touch) {
    touchId_ = touch->getId();
    touchPosition_ = touch->getLocation();
    // The position and finger above are stored for any touch, because the widgets' reports rely on
    // them. Only the finger that lifted the prop goes on from here; -1 means that no finger is
    // dragging.
    if (touchId_ != dragTouchId_)
        return;
    // The finger is let go before the test below can return, so a release during blocked input
    // does not leave an old id behind.
    if (phase != engine::TouchPhase::Moved)
        dragTouchId_ = -1;
    if (inputBlocked_ || !dragIcon_)
        return;
    engine::Retained<UITeeth> keep(this);  // a release may end in a screen switch
    updateEyeBallMovePos(touchPosition_);
    // The drag icon bears the name of its bar prop, which is how the prop is found again and
    // passed on as the sender.
    onTouchProp(getTargetProp(dragIcon_->getName()), dragIcon_->getName(), phase);
}
