/*
 * Runs the closing screen of a treatment: opening animations, stickers, photos and the way on to
 * the patient selection. A sticker number chosen in the picker is stored in sticker_, and touches
 * on "Panel_Draw" place it. A photo is a chain of steps: takePhoto sends the tool bar out, the
 * renderer captures a frame, afterCapture starts the shutter, and the shutter's end brings the bar
 * back. photoBusy_ spans that chain, so a path that skips the bar's return would block further
 * photos. onDestroy switches the ads back on and deletes the photo folder.
 */
#include "game/sidescreens/UIResult.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/screens/UIRateUs.h"
#include "game/screens/UISign.h"
#include "game/text/ToolHelper.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <ctime>

namespace {

// The treatment's sheets, unloaded as the result comes up (in this order).
const char* const kTreatmentSheets[] = {
    "Prop/bazi",   "Prop/chuifengji", "Prop/chuizi",    "Prop/jiguangqiang", "Prop/mofaping", "Prop/niezi",
    "Prop/penwu",  "Prop/qianzi",     "Prop/shuazi",    "Prop/tanshijing",   "Prop/tanzhen",  "Prop/tianchongqi",
    "Prop/xianweijing", "Prop/yagu",  "Prop/yakeshouji", "Prop/yaogao",      "Prop/yashua",   "Prop/zuantou",
    "Help",        "Xijun",           "banzi",          "Dialog",            "Light1",        "Light2"};

// Balloon k rises for kBalloonSeconds[k - 1].
constexpr float kBalloonSeconds[] = {3.5f, 5.5f, 3.5f, 5.5f, 3.5f};
constexpr float kBalloonRise = 2048;
constexpr float kWordTravel = 320;
constexpr float kWordSeconds = 0.25f;
constexpr float kWordHold = 1.0f;
constexpr int kRateUsChance = 49;  // a draw of 0 to 100 at most this offers the prompt

// Used for the upper shutter half's resting place and for the line where both halves meet, so the
// two must agree.
float visibleHeight() { return engine::Director::getInstance()->getVisibleSize().height; }

}  // namespace

// The result ends in a slash, as kPhotoFolder does; takePhoto appends the file name directly.
std::string UIResult::photoFolder() { return engine::FileUtils::getInstance().getWritablePath() + kPhotoFolder; }

// Unloads the old sheets before loading its own layout. The photo callback is cleared here, so it
// has to be set after this has run.
void UIResult::onCreate(void*) {
    for (const char* sheet : kTreatmentSheets)
        NodeHelper::removeOnePlistFile(sheet);
    sticker_ = 0;
    photoCallback_ = nullptr;
    photoBusy_ = leaving_ = false;
    initLayer();
    engine::Audio::get().playEffect("Sound/over.wav");
    // Paired with the setAdView(true, this) in onDestroy.
    GameApp::getInstance()->setAdView(false, this);
    if (engine::Node* sign = root_ ? root_->findWithByName("Button_Sign") : nullptr)
        sign->setVisible(GameApp::getInstance()->getOnLineConfig_Bool("OnLine_Sign"));
}

void UIResult::initLayer() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string folder = photoFolder();
    // A failure is logged and the screen still opens, since the rest of it does not need the
    // folder.
    if (!files.isDirectoryExist(folder) && !files.createDirectory(folder))
        engine::log("UIResult: no folder %s; photos cannot be kept", folder.c_str());
    root_ = LoadUIFile("UIResult.csb");
    if (!root_)
        return;
    addChild(root_);
    const float height = visibleHeight();
    // The shutter halves rest at y = 0 and y = height. createCaptureAnimate sends them back to the
    // same places, so change both together.
    if (engine::Node* half = root_->findWithByName("Panel_Black_1"))
        half->setPosition(0, 0);
    if (engine::Node* half = root_->findWithByName("Panel_Black_2"))
        half->setPosition(0, height);
    createQiQiuAnimate();
    createWordAnimate();
    if (engine::Node* redo = root_->findWithByName("Button_Redo")) {
        // Stays hidden until a sticker exists; placeSticker shows it and removeNewestSticker hides
        // it again.
        redo->setLocalZOrder(10);
        redo->setVisible(false);
    }
}

void UIResult::createQiQiuAnimate() {
    for (int k = 1; k <= 5; ++k) {
        engine::Node* balloon = root_->findWithByName(("qiqiu_" + std::to_string(k)).c_str());
        if (!balloon)
            continue;
        balloon->setCascadeColorEnabled(false);
        // The rise is the same 2048 points for all, so the duration sets the pace: about 585
        // points a second over 3.5 s, about 372 over 5.5 s.
        balloon->runAction(
            engine::EaseSineInOut::create(engine::MoveBy::create(kBalloonSeconds[k - 1], {0, kBalloonRise})));
    }
}

void UIResult::createWordAnimate() {
    for (int k = 1; k <= 2; ++k) {
        engine::Node* word = root_->findWithByName(("word_" + std::to_string(k)).c_str());
        if (!word)
            continue;
        // The words come from opposite sides: the first moves +320 and later -320, the second the
        // other way round.
        const float travel = k == 1 ? kWordTravel : -kWordTravel;
        std::vector<engine::FiniteTimeAction*> steps = {
            engine::EaseBackOut::create(engine::MoveBy::create(kWordSeconds, {travel, 0})),
            NodeHelper::createReboundAnimate(), engine::DelayTime::create(kWordHold),
            engine::EaseBackOut::create(engine::MoveBy::create(kWordSeconds, {-travel, 0}))};
        if (k == 1)  // once, when the words are through
            steps.push_back(engine::CallFunc::create([this] { offerRateUs(); }));
        // Must be the last step: removing the word ends its actions, so a callback placed after it
        // could be lost.
        steps.push_back(engine::RemoveSelf::create());
        word->runAction(engine::Sequence::create(steps));
    }
}

// Three conditions must hold before the prompt is scheduled: the online switch is on, the draw is
// 49 or lower, and "PingLun" is not stored as true. A key that was never written counts as false.
void UIResult::offerRateUs() {
    if (!GameApp::getInstance()->getOnLineConfig_Bool("OnLine_RateUs"))
        return;
    if (ToolHelper::getRandom_int(0, 100) > kRateUsChance)
        return;
    if (engine::KeyValueStore::getInstance().getBoolForKey("PingLun", false))
        return;
    // Runs on the layer because the word whose action led here is removed right afterwards.
    runAction(engine::Sequence::create(engine::DelayTime::create(kRateUsDelay), engine::CallFunc::create([this] {
        if (UIRateUs* prompt = UIRateUs::create(nullptr))
            addChild(prompt);
    })));
}

void UIResult::onDestroy() {
    *alive_ = false;
    GameApp::getInstance()->setAdPos(0);
    GameApp::getInstance()->setAdView(true, this);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string folder = photoFolder();
    // Deletes the photos together with the folder; afterCapture has by then passed the successful
    // ones on to the gallery.
    if (files.isDirectoryExist(folder))
        files.removeDirectory(folder);
}

// The choice stays in force until the next one, so the same sticker can be placed repeatedly.
void UIResult::signCallBack(int sticker) { sticker_ = sticker; }

// Acts when the finger is lifted, and on nothing once Next has set leaving_.
void UIResult::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (name == "Button_Sign") {
        pressButton(widget, [this, widget] {
            // This screen stays in place behind the picker, so the button has to accept touches
            // again.
            if (widget)
                widget->setTouchEnabled(true);
            UISign* picker = UISign::create(nullptr);
            if (!picker)
                return;
            // Choosing just stores the number; the sticker appears with the next touch on
            // "Panel_Draw".
            picker->addCallBackFunc([this](int sticker) { signCallBack(sticker); });
            if (getParent())
                getParent()->addChild(picker, 11);
            else
                addChild(picker, 11);
        });
    } else if (name == "Button_Next") {
        pressButton(widget, [this, widget] {
            if (widget)
                widget->setTouchEnabled(true);
            // Checked again because this runs later than the touch: a second press accepted in the
            // meantime must not start the change of screen twice.
            if (leaving_)
                return;
            leaving_ = true;
            GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr);
            GameApp::getInstance()->showInterAD();
        });
    } else if (name == "Button_Photo") {
        takePhoto(widget);
    } else if (name == "Button_Redo") {
        playClickSound();
        if (widget) {
            widget->stopAllActions();
            widget->runAction(NodeHelper::createRebound2Animate());
        }
        removeNewestSticker();
    } else if (name == "Panel_Draw") {
        placeSticker(widget);
    }
}

void UIResult::placeSticker(engine::Widget* panel) {
    // 0 means that no sticker has been chosen yet.
    if (sticker_ == 0 || !panel)
        return;
    playClickSound();
    // The number is padded to two digits: sticker 7 uses "a_graph07.png".
    engine::ImageView* image =
        engine::ImageView::create(NodeHelper::formatName("a_graph%02d.png", sticker_), engine::ImageKind::Frame);
    if (!image)
        return;  // the widget logged the missing frame
    image->setName("Result_Sign");
    image->setAnchorPoint({0.5f, 0.5f});  // centred where the finger was lifted
    // The touch position has to be converted into the panel's own space, because the sticker
    // becomes the panel's child.
    image->setPosition(panel->convertToNodeSpace(panel->getTouchEndPosition()));
    panel->addChild(image);
    image->runAction(NodeHelper::createRebound2Animate());
    // Appending keeps the list in the order of placing, which removeNewestSticker relies on when
    // it takes the last entry.
    stickers_.pushBack(image);
    if (engine::Node* redo = root_->findWithByName("Button_Redo"))
        redo->setVisible(true);
}

void UIResult::removeNewestSticker() {
    if (!stickers_.empty()) {
        // Leaves the panel first and the list second, as back() needs the entry to be still there.
        stickers_.back()->removeFromParent();
        stickers_.erase(stickers_.size() - 1);
    }
    if (stickers_.empty())
        if (engine::Node* redo = root_->findWithByName("Button_Redo"))
            redo->setVisible(false);
}

// Timeline of a photo: the bar is out at 0.5 s, the capture is requested at 0.51 s, the shutter
// then takes 1 s and the bar's return another 0.5 s.
void UIResult::takePhoto(engine::Widget* button) {
    if (photoBusy_)
        return;
    photoBusy_ = true;
    playClickSound();
    if (button) {
        button->stopAllActions();
        button->setTouchEnabled(false);
        // The button takes touches again once its squash ends, which can be before the photo is
        // finished; photoBusy_ is what turns an early second press away.
        button->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([button] {
            button->setTouchEnabled(true);
        })));
    }
    createToolsBarAnimate(false);
    createRedoAnimate(false);
    // Named by the time in seconds, for example "ScreenShot_1700000000.jpg".
    const std::string path = photoFolder() + "ScreenShot_" + std::to_string(static_cast<long long>(std::time(nullptr))) + ".jpg";
    runAction(engine::Sequence::create(engine::DelayTime::create(kCaptureDelay), engine::CallFunc::create([this, path] {
        // The capture can finish after the screen has gone, and `this` alone would not show that.
        // The lock fails once the object is destroyed, and the flag is false once onDestroy has
        // run, even if something still holds the object.
        std::weak_ptr<bool> alive = alive_;
        auto done = [this, alive](bool success, const std::string& written) {
            if (auto token = alive.lock(); token && *token)
                afterCapture(success, written);
        };
        // Without a renderer the failure is reported directly, so the bar still returns and
        // photoBusy_ is cleared.
        if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer())
            renderer->captureNextFrame(path, done);
        else
            done(false, path);
    })));
}

void UIResult::createToolsBarAnimate(bool in) {
    engine::Node* bar = root_ ? root_->findWithByName("Sprite_Tab") : nullptr;
    const float d = in ? 1.0f : -1.0f;
    // The scene's own buttons leave together with the bar, so that they are out of the picture
    // by the capture, and come back after it.
    if (!in && photoCallback_)
        photoCallback_(false);
    // Runs when the bar has arrived. On the way out it does nothing; on the way in it tells the
    // scene first and then permits the next photo.
    auto* after = engine::CallFunc::create([this, in] {
        if (in && photoCallback_)
            photoCallback_(true);
        if (in)
            photoBusy_ = false;
    });
    // With no bar to move, the follow-up still has to run, or photoBusy_ would stay set.
    if (!bar) {
        runAction(after);
        return;
    }
    // The height as displayed: 150 points at scale 0.8 give 120, so the bar moves 240 down and
    // later 240 up.
    const float height = bar->getContentSize().height * bar->getScaleY();
    bar->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveBy::create(kBarSeconds, {0, d * 2 * height})), after));
}

void UIResult::createRedoAnimate(bool in) {
    engine::Node* redo = root_ ? root_->findWithByName("Button_Redo") : nullptr;
    if (!redo)
        return;
    const float d = in ? 1.0f : -1.0f;
    // A relative move, so out and in must come in pairs: a button 90 wide goes 100 points left and
    // then 100 right.
    redo->runAction(engine::EaseSineOut::create(
        engine::MoveBy::create(kBarSeconds, {d * (redo->getContentSize().width + 10), 0})));
}

void UIResult::afterCapture(bool success, const std::string& path) {
    // Comes before the success check because the shutter's end is what brings the bar back, after
    // a failed capture too.
    createCaptureAnimate();
    if (!success) {
        engine::log("UIResult: the photo %s could not be taken", path.c_str());
        return;
    }
    engine::Audio::get().playEffect("Sound/se_photo.wav");
    engine::log("UIResult: photo %s", path.c_str());
    GameApp::getInstance()->saveImageToPhotos(path);
}

void UIResult::createCaptureAnimate() {
    const float height = visibleHeight();
    engine::Node* halves[] = {root_ ? root_->findWithByName("Panel_Black_1") : nullptr,
                              root_ ? root_->findWithByName("Panel_Black_2") : nullptr};
    if (!halves[0]) {
        // No shutter to wait for: the bar comes back at once.
        createToolsBarAnimate(true);
        createRedoAnimate(true);
    }
    for (int i = 0; i < 2; ++i) {
        engine::Node* half = halves[i];
        if (!half)
            continue;
        half->setLocalZOrder(10);
        half->stopAllActions();
        const engine::Vec2 home(0, i == 0 ? 0 : height);
        // Both halves close to the middle, wait and return home. With a height of 1280 they meet
        // at 640 after 0.25 s, hold for 0.5 s and are home at 1 s.
        std::vector<engine::FiniteTimeAction*> steps = {engine::MoveTo::create(kShutterSeconds, {0, height / 2}),
                                                        engine::DelayTime::create(kShutterHold),
                                                        engine::MoveTo::create(kShutterSeconds, home)};
        // Just one half carries the callback; with two, the bar and the redo button would move in
        // twice and end up too far.
        if (i == 0)
            steps.push_back(engine::CallFunc::create([this] {
                createToolsBarAnimate(true);
                createRedoAnimate(true);
            }));
        half->runAction(engine::Sequence::create(steps));
    }
}
