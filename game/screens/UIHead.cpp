/*
 * Runs the main menu: a chained entrance, the buttons, the activity gift, the mini games and the
 * exit dialog. initLayer() hides the parts that the entrance brings in, then each animation starts
 * the next from its last callback: figures, title, start button, and finally the sparkle, gift and
 * toothbrush. The title and start button steps pass straight on when their node is missing.
 * Touches arrive by widget name in onTouchEvent(), including those of the exit dialog.
 * backKeyArmed_ and exitDialog_ together decide whether a back press opens that dialog.
 */
#include "game/screens/UIHead.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/BackgroundMusic.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/data/PublicData.h"
#include "game/data/TRUserData.h"
#include "game/minigames/miniGameHost.h"
#include "game/screens/UIActivity.h"
#include "game/services/UIPromote.h"
#include "game/screens/UIVideo.h"
#include "game/sidescreens/UIReward.h"
#include "game/text/LocaLanguage.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <cmath>
#include <vector>

namespace {

// The file names do not follow the state: the picture ending in "_on" is the one shown while the
// music is off.
constexpr const char* kSoundOnImage = "ImgRes/btn_Sound.png";
constexpr const char* kSoundOffImage = "ImgRes/btn_Sound_on.png";

// Layout pictures are sprites or image widgets; both show a frame by name.
void showFrame(engine::Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setSpriteFrame(frame);
    else if (auto* image = dynamic_cast<engine::ImageView*>(node))
        image->loadTexture(frame, engine::ImageKind::Frame);
}

// Sprites and widgets are tried in turn; any other node, or null, is left alone.
void setFlippedY(engine::Node* node, bool flipped) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setFlippedY(flipped);
    else if (auto* widget = dynamic_cast<engine::Widget*>(node))
        widget->setFlippedY(flipped);
}

void setButtonImage(engine::Node* node, const char* file) {
    if (auto* button = dynamic_cast<engine::Button*>(node))
        button->loadTextureNormal(file);
}

// One toothbrush stroke: jump to a pose, then three times out and back, 0.25 s each way.
struct Stroke {
    engine::Vec2 position;
    int flip;  // 0 no, 1 yes, -1 unchanged
    // Degrees, clockwise when positive; startToothbrush() negates it to get an ordinary
    // counterclockwise angle.
    float rotation;
    // Offset of the outward half of a stroke; the way back is its negative.
    engine::Vec2 out;
};

// Where the brush works: on each figure's teeth in turn, its bristles (the picture's right
// end) on the smile, its handle out to the side away from the buttons below.
struct StrokePlace {
    int figure;  // 0 the boy, 1 the girl
    int flip;
    float rotation;
    engine::Vec2 out;
};

// Boy, girl, boy, in playing order. For the girl the brush is turned by -150, so it points left
// and would hang upside down without the flip.
constexpr StrokePlace kStrokePlaces[] = {
    {0, 0, -30, {-22, 0}},
    {1, 1, -150, {22, 0}},
    {0, 0, -12, {-18, -8}},
};

constexpr float kSmileBelowCentre = 22;  // the figures' smiles, below their pictures' centres
constexpr float kBristlesFromCentre = 80;  // along the brush

// One stroke lasts 1.5 s: three times 0.25 s out and 0.25 s back. The two moves cancel out, so
// repeating them does not drift from the pose.
engine::FiniteTimeAction* strokeAction(engine::Node* brush, const Stroke& stroke) {
    // The stroke is captured by value because the caller passes a temporary that is gone long
    // before the action runs.
    auto* pose = engine::CallFunc::create([brush, stroke] {
        brush->setPosition(stroke.position);
        if (stroke.flip >= 0)
            setFlippedY(brush, stroke.flip == 1);
        brush->setRotation(stroke.rotation);
    });
    auto* backAndForth = engine::Sequence::create(engine::MoveBy::create(0.25f, stroke.out),
                                                  engine::MoveBy::create(0.25f, -stroke.out));
    return engine::Sequence::create(pose, engine::Repeat::create(backAndForth, 3));
}

}  // namespace

// Returns null, with a log line, when the name is not in the layout; every caller either checks
// for that or hands the result to a helper that ignores null. Without a root it stays quiet, so a
// failed load does not log each name.
engine::Node* UIHead::find(const char* name) const {
    if (!root_)
        return nullptr;
    engine::Node* node = root_->findWithByName(name);
    if (!node)
        engine::log("UIHead: no node %s", name);
    return node;
}

// If the layout fails to load, createInAnimate() finds no figures and the entrance does not start.
void UIHead::onCreate(void*) {
    exitDialog_ = nullptr;
    backKeyArmed_ = true;
    initLayer();
    createInAnimate();
}

void UIHead::initLayer() {
    root_ = LoadUIFile("UIHead.csb");
    if (!root_)
        return;
    addChild(root_);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const std::string& language = LocaLanguage::getInstance()->getLanguageType();

    if (engine::Node* title = find("Sprite_Name")) {
        // Scaled to nothing and not hidden, because titleIn() only scales the title up and never
        // makes it visible.
        title->setScale(0);
        title->setPosition(0.5f * visible.width, 0.8f * visible.height);
        showFrame(title, language + "_head_name.png");
    }
    // Hidden until their turn: startButtonIn(), startStage2() and startToothbrush() show them
    // again.
    for (const char* name : {"Button_Start", "Start_Sub", "Sprite_YaShua"})
        if (engine::Node* node = find(name))
            node->setVisible(false);
    setButtonImage(find("Button_Music"), BackgroundMusic::isOn() ? kSoundOnImage : kSoundOffImage);

    GameApp::getInstance()->setAdView(false, this);

    // These pictures use a two-way suffix, so every language but Chinese gets the English one,
    // while the title above is looked up by the full language name.
    const std::string suffix = language == "Chinese" ? "cn" : "en";
    showFrame(find("Font_Mini"), "pt_an_mini_" + suffix + ".png");
    showFrame(find("Sprite_Free"), "pt_an_more_" + suffix + ".png");

    // An online switch decides whether the promotion button is shown; its icon is animated and its
    // mark updated only when it is.
    if (GameApp::getInstance()->getOnLineConfig_Bool("OnLine_FreeGems")) {
        if (engine::Node* button = find("Button_Free"))
            button->setVisible(true);
        if (engine::Node* icon = find("Sprite_Icon"))
            icon->runAction(
                engine::RepeatForever::create(NodeHelper::createAnimate("pt_an_more_%d.png", 1, 2, 0.5f)));
        updateMoreGames();
    } else if (engine::Node* button = find("Button_Free")) {
        button->setVisible(false);
    }

    // Measured from the right edge: a visible width of 1136 gives x of about 993.1.
    engine::Vec2 videoAt(visible.width - 142.85715f, 62.42497f);
    if (UIVideo* video = UIVideo::create(&videoAt))
        addChild(video);
}

void UIHead::createInAnimate() {
    for (int i = 0; i < 2; ++i) {
        engine::Node* figure = find(NodeHelper::formatName("Sprite_Role_%d", i).c_str());
        if (!figure)
            continue;
        // Periods of 3 s and 4 s each way, so the two figures do not breathe in step.
        const float breath = 3.0f + static_cast<float>(i);
        figure->setScale(0);
        // The second figure starts 0.25 s after the first and is full size at 0.5 s.
        figure->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.25f * static_cast<float>(i)),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1)), engine::CallFunc::create([this, figure, i, breath] {
                // An endless repeat cannot be followed by anything, so it is started as an action
                // of its own once the figure has popped in.
                figure->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::ScaleTo::create(breath, 0.975f), engine::ScaleTo::create(breath, 1))));
                // Only the last figure to arrive moves the entrance on; calling this for both
                // would start the title twice.
                if (i == 1)
                    titleIn();
            })));
    }
}

void UIHead::titleIn() {
    engine::Node* title = find("Sprite_Name");
    if (!title) {
        startButtonIn();
        return;
    }
    title->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.25f, 1), engine::RotateBy::create(0.25f, 360)),
        NodeHelper::createReboundAnimate(), engine::CallFunc::create([this] { startButtonIn(); })));
}

void UIHead::startButtonIn() {
    engine::Node* start = find("Button_Start");
    if (!start) {
        startStage2();
        return;
    }
    // Starts five times too large, so the button seems to drop onto the screen.
    start->setScale(5);
    start->setVisible(true);
    // The next stage begins after three of the six scalings, at 0.3 s, while the button is still
    // settling. The bounce it adds to the same button waits 3 s first, so the two do not fight
    // over the scale.
    start->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 0.85f), engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 0.925f),
         engine::CallFunc::create([this] { startStage2(); }), engine::ScaleTo::create(0.1f, 1.1f),
         engine::ScaleTo::create(0.1f, 0.975f), engine::ScaleTo::create(0.1f, 1)}));
}

void UIHead::startStage2() {
    // The gift is offered only here, once the start button has landed, so it does not cover the
    // earlier entrance.
    offerActivity();
    if (engine::Node* sparkle = find("Start_Sub")) {
        sparkle->setVisible(true);
        // Made visible but fully transparent, so the fade that follows starts from nothing.
        sparkle->setOpacity(0);
        sparkle->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateBy::create(0.25f, 360), engine::FadeTo::create(0.25f, 255)),
            engine::CallFunc::create([sparkle] {
                // After the first turn: a 3 s rest, then two full turns in 0.6 s, over and over.
                sparkle->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    engine::DelayTime::create(3),
                    engine::EaseSineInOut::create(engine::RotateBy::create(0.6f, 720)))));
            })));
    }
    if (engine::Node* start = find("Button_Start"))
        start->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(3), NodeHelper::createReboundAnimate())));
    startToothbrush();
}

// Places the brush from the figures' actual positions. These are used for the brush unconverted,
// so brush and figures must share one parent space.
void UIHead::startToothbrush() {
    engine::Node* brush = find("Sprite_YaShua");
    if (!brush)
        return;
    brush->setVisible(true);
    if (engine::ParticleSystem* foam = engine::ParticleSystem::create("Particle/Yashua.plist")) {
        const engine::Size size = brush->getContentSize();
        // Near the right end of the brush picture, where the bristles are. As a child of the
        // brush, the foam moves and turns with it.
        foam->setPosition(0.85f * size.width, 0.5f * size.height);
        brush->addChild(foam);
    }
    std::vector<engine::FiniteTimeAction*> strokes;
    for (const StrokePlace& place : kStrokePlaces) {
        engine::Node* figure = find(place.figure == 0 ? "Sprite_Role_0" : "Sprite_Role_1");
        if (!figure)
            return;
        // Taken once, when the loop is built; the scale shifts the smile with the figure's present
        // size. A figure at (300, 200) with scale 1 has its smile at (300, 178).
        const engine::Vec2 smile = figure->getPosition() - engine::Vec2(0, kSmileBelowCentre * figure->getScaleY());
        const float angle = engine::degreesToRadians(-place.rotation);
        const engine::Vec2 along(std::cos(angle), std::sin(angle));
        // Steps back from the smile along the brush so that its bristles, not its centre, land
        // there. With rotation -30 the direction is about (0.87, 0.5), so a smile at (300, 178)
        // puts the brush at about (230.7, 138).
        strokes.push_back(strokeAction(brush, {smile - along * kBristlesFromCentre, place.flip, place.rotation, place.out}));
    }
    brush->runAction(engine::RepeatForever::create(engine::Sequence::create(strokes)));
}

void UIHead::offerActivity() {
    const std::string activity = GameApp::getInstance()->getOnLineConfig_String("OnLine_Activity");
    // The text "false" also means no activity. The collected mark is looked up under the same text
    // that UIActivity stores it under.
    if (activity.empty() || activity == "false" || TRUserData::getActivityStutas(activity, false))
        return;
    if (UIActivity* gift = UIActivity::create(nullptr))
        addChild(gift);
}

void UIHead::updateMoreGames() {
    engine::Node* mark = find("ms_new_tip");
    if (!mark)
        return;
    // Cleared first, then shown as soon as one app has no installed mark; with an empty list it
    // stays hidden.
    mark->setVisible(false);
    for (const GamePublicData& app : PublicData::getInstance()->getData()) {
        if (!TRUserData::getAppInstallStutas(app.name_en, false)) {
            mark->setVisible(true);
            return;
        }
    }
}

// Routes finished taps by widget name; presses, moves and unknown names do nothing.
void UIHead::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended)
        return;
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (name == "Button_Start") {
        pressButton(widget, [] { GameManager::getInstance()->execute(ExecuteType_SelRole, nullptr); });
    } else if (name == "Button_Music") {
        switchMusic(widget);
    } else if (name == "Button_Free") {
        openPromotion(widget);
    } else if (name == "Button_Mini") {
        openMiniGames();
    } else if (name == "Button_Close" || name == "Button_NO") {
        closeExitDialog();
    } else if (name == "Button_OK") {
        exitGame();
    }
}

void UIHead::switchMusic(engine::Widget* button) {
    // The new state is worked out once, so the setting and the button picture cannot disagree.
    const bool on = !BackgroundMusic::isOn();
    playClickSound();
    BackgroundMusic::setOn(on);
    setButtonImage(button, on ? kSoundOnImage : kSoundOffImage);
    if (!button)
        return;
    // Stops whatever the button was running before the new bounce. Touches stay off until the
    // bounce ends, so quick taps cannot flip the music back and forth.
    button->stopAllActions();
    button->setTouchEnabled(false);
    button->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([button] {
        button->setTouchEnabled(true);
    })));
}

void UIHead::openPromotion(engine::Widget* button) {
    pressButton(button, [this, button] {
        if (UIPromote* panel = UIPromote::create(nullptr)) {
            // The panel is told where the button is in world points, or (0, 0) when there is no
            // button or it has no parent.
            const engine::Vec2 from = button && button->getParent()
                                          ? button->getParent()->convertToWorldSpace(button->getPosition())
                                          : engine::Vec2();
            // The mark is worked out again through this callback, as installed marks may have
            // changed while the panel was up.
            panel->createInAnimate(from, [this] { updateMoreGames(); });
            addChild(panel);
        }
        // Done even when no panel could be created, so the button can be tapped again.
        if (button)
            button->setTouchEnabled(true);
    });
}

void UIHead::openMiniGames() {
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    playClickSound();
    // The callback uses this layer, so the layer has to be alive whenever the mini games report a
    // code.
    miniGameHost::open(miniGameHost::Opening::Selector, chinese, "hl_zs.png", [this](int code) { miniGamesCallBack(code); });
}

// Code 1 pays one gold on the running scene, and code -1 means the pack has closed and the menu
// music resumes; other codes are ignored.
void UIHead::miniGamesCallBack(int code) {
    if (code == 1) {
        UIReward* reward = UIReward::create(nullptr);
        if (!reward)
            return;
        engine::Director* director = engine::Director::getInstance();
        const engine::Vec2 centre = director->getVisibleOrigin() +
                                    engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
        reward->createAnimate(1, centre, 1);
        if (engine::Scene* scene = director->getRunningScene())
            scene->addChild(reward, 10000);
    } else if (code == -1) {
        BackgroundMusic::start();
        // The first back press after the pack has closed is swallowed: a player still pressing
        // back on the way out of a game must not open the exit dialog.
        backKeyArmed_ = false;
    }
}

// A swallowed press arms the key again, so only one is lost. While the dialog is up, further
// presses leave it there.
void UIHead::backKeyPressed() {
    if (!backKeyArmed_) {
        backKeyArmed_ = true;
        return;
    }
    if (exitDialog_)
        return;
    showExitDialog();
}

// Swaps the layout's question for a label that wraps to the dialog. If the text node is missing,
// the dialog still opens with its own contents.
void UIHead::showExitDialog() {
    exitDialog_ = LoadUIFile("UIExit.csb");
    if (!exitDialog_)
        return;
    addChild(exitDialog_);
    auto* old = dynamic_cast<engine::TextBMFont*>(exitDialog_->findWithByName("@Text_Word"));
    if (!old || !old->getParent())
        return;
    // The question fills 370 points; one too long for three lines is set smaller (and wider in
    // its own points) until it fits between the face and the buttons.
    constexpr float kLineWidth = 370, kRoom = 144, kSmallest = 0.6f;
    const std::string font = LocaLanguage::getInstance()->getBMFontName() + ".fnt";
    engine::LabelBMFont* label = nullptr;
    // Each round shrinks the label by 0.05 and widens its wrap width to match, so it still covers
    // 370 points: at 0.8 it wraps at 462.5. A question 150 high at scale 1 is over the 144 limit;
    // at 0.95 the same lines take 142.5 and fit. Shrinking ends at the smallest scale, even if the
    // text is still too tall.
    float scale = 1;
    for (;;) {
        label = engine::LabelBMFont::create(old->getString(), font, kLineWidth / scale, engine::TextAlignment::Left);
        if (!label || label->getContentSize().height * scale <= kRoom || scale <= kSmallest)
            break;
        scale -= 0.05f;
    }
    // No label could be made, so the old text is left in place.
    if (!label)
        return;
    label->setScale(scale);
    // Takes over the old name, so a lookup by that name finds the new label.
    label->setName(old->getName());
    // Anchored at its top left corner, so extra lines grow downwards from the old position.
    label->setAnchorPoint({0, 1});
    label->setPosition(old->getPosition());
    label->setColor(old->getColor());
    old->getParent()->addChild(label);
    // Removed last: its parent, position, colour and name are all read from it above.
    old->removeFromParent();
}

void UIHead::closeExitDialog() {
    if (!exitDialog_)
        return;
    exitDialog_->removeFromParent();
    // Must be cleared with the removal: backKeyPressed() takes a set pointer as a dialog still on
    // screen, and would not open another.
    exitDialog_ = nullptr;
}

void UIHead::exitGame() {
    engine::logInfo("UIHead: leaving the game");
    // Stored values are flushed before the director is told to end, while the game is still
    // running.
    engine::KeyValueStore::getInstance().flush();
    engine::Director::getInstance()->end();
}
