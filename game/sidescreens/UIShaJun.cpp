/*
 * Runs a tapping game in which each germ loops its own animation until it is hit, and the kill
 * count decides how the screen ends. The total is taken from the layout at creation; each tap
 * hides a germ, leaves a splat and adds one to the count. Reaching the total starts a celebration
 * that leads into the same closing animation as the back key. That animation ends in finish, which
 * works out the result, stores it under the prop name if there is one, reports and removes the
 * screen.
 */
#include "game/sidescreens/UIShaJun.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/DialogHelpers.h"
#include "game/sidescreens/SideScreenHelpers.h"
#include "game/text/ToolHelper.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

constexpr int kGermKinds = 5;

engine::FiniteTimeAction* hops(float seconds, float dx) { return engine::JumpBy::create(seconds, {dx, 0}, 50, 3); }

// Each germ's way of moving about, for ever; germ 3 sits still.
engine::ActionInterval* germMotion(int number) {
    using engine::FlipX;
    using engine::MoveBy;
    // Each path adds up to zero movement, such as 300 right and then 300 left, so repeating it for
    // ever does not let the germ drift away.
    switch (number) {
    case 1:
        return engine::Sequence::create({FlipX::create(true), hops(3, 300), FlipX::create(false), hops(3, -300)});
    case 2:
        return engine::Sequence::create(
            {MoveBy::create(1, {-200, 0}), FlipX::create(true), MoveBy::create(1, {200, 0}), FlipX::create(false)});
    case 4:
        return engine::Sequence::create(hops(5, 300), hops(5, -300));
    case 5:
        return engine::Sequence::create(
            {FlipX::create(true), MoveBy::create(1, {300, 0}), FlipX::create(false), MoveBy::create(1, {-300, 0})});
    default:
        return nullptr;
    }
}

}  // namespace

// The callback and the prop name are cleared here, so the opener has to set them after creation.
void UIShaJun::onCreate(void*) {
    killCount_ = 0;
    callback_ = nullptr;
    propName_.clear();
    root_ = LoadUIFile("UIShaJun.csb");
    if (!root_)
        return;  // logged; the back key still closes the empty screen
    addChild(root_);
    // Every child of the panel counts as a germ, so a decorative child added to the layout would
    // make the hunt impossible to win. The count is taken once, before any splat joins the tree.
    if (engine::Node* germs = root_->findWithByName("Panel_Xijun"))
        germTotal_ = static_cast<unsigned>(germs->getChildrenCount());
    else
        engine::log("UIShaJun: no Panel_Xijun; there are no germs to tap");
    if (germTotal_ == 0)
        engine::log("UIShaJun: no germs in the layout; only closing is left");
    if (engine::Node* frame = root_->findWithByName("Parent_Node"))
        sidescreens::popIn(frame);
    else
        engine::log("UIShaJun: no Parent_Node");
    createFramAnimate();
}

void UIShaJun::createFramAnimate() {
    if (!root_)
        return;
    for (int number = 1; number <= kGermKinds; ++number) {
        engine::Node* germ = root_->findWithByName(("Sprite_XJ_" + std::to_string(number)).c_str());
        if (!germ)
            continue;
        const float frameTime = number == 2 || number == 5 ? 0.1f : 0.12f;
        germ->runAction(engine::RepeatForever::create(
            NodeHelper::createAnimate(NodeHelper::formatName("xijun%d", number) + "_%d.png", 1, 4, frameTime)));
        if (engine::ActionInterval* motion = germMotion(number))
            germ->runAction(engine::RepeatForever::create(motion));
    }
}

void UIShaJun::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended)
        return;
    if (name == "Button_Close") {
        backKeyPressed();
        return;
    }
    if (name != "Panel_Jun")
        return;
    // The touch lands on a panel inside the germ; the germ itself is the parent, and its name
    // carries the number.
    auto* panel = dynamic_cast<engine::Widget*>(sender);
    engine::Node* germ = panel ? panel->getParent() : nullptr;
    if (!germ)
        return;
    // With its touch off, a germ cannot be counted twice. It is hidden rather than removed because
    // the splat still needs its parent and position, and stopping its actions fixes that position.
    panel->setTouchEnabled(false);
    germ->setOpacity(0);
    germ->stopAllActions();
    createDieAnimate(germ, dialogs::numberAfter(germ->getName(), "Sprite_XJ_"));
}

void UIShaJun::createDieAnimate(engine::Node* germ, int number) {
    // Counted before the splat is made, so a missing image cannot keep the hunt from being won.
    ++killCount_;
    if (engine::Node* parent = germ->getParent()) {
        if (engine::Sprite* splat = engine::Sprite::createWithSpriteFrameName(NodeHelper::formatName("pj_%d.png", number))) {
            splat->setPosition(germ->getPosition());
            splat->setScale(0);
            splat->setOpacity(0);
            parent->addChild(splat);
            splat->runAction(engine::Sequence::create(
                {engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.25f), engine::FadeTo::create(0.1f, 200)),
                 engine::DelayTime::create(1), engine::FadeTo::create(1, 0)}));
        }
    }
    engine::Audio::get().playEffect(NodeHelper::formatName("Sound/death%d.wav", static_cast<int>(ToolHelper::getRandom_int(1, 7))));
    // The count grows by one per kill, so it equals the total once and the celebration is
    // scheduled once. Kills made while the screen is already closing count too.
    if (killCount_ != germTotal_)
        return;
    // Runs on the screen, since the germ's own actions have been stopped. After the last kill come
    // 1 s to the stars, 2 s of waiting and 0.5 s of scaling, so the report arrives after about 3.5
    // s.
    runAction(engine::Sequence::create(engine::DelayTime::create(kCelebrationDelay), engine::CallFunc::create([this] {
        engine::Audio::get().playEffect("Sound/effect2.wav");
        if (engine::Node* frame = root_ ? root_->findWithByName("Parent_Node") : nullptr) {
            if (engine::ParticleSystem* stars = engine::ParticleSystem::create("Particle/Start.plist")) {
                const engine::Size size = frame->getContentSize();
                stars->setPosition(0.5f * size.width, 0.5f * size.height);
                stars->setAutoRemoveOnFinish(true);
                frame->addChild(stars, 10);
            }
        }
        createOutAnimate(kOutDelayAfterWin);
    })));
}

void UIShaJun::backKeyPressed() { createOutAnimate(kBackDelay); }

void UIShaJun::createOutAnimate(float delay) {
    // The first close wins: if the back key is pressed during the celebration's first second, the
    // later call from the celebration returns here and the shorter delay stands.
    if (leaving_)
        return;
    leaving_ = true;
    auto* end = engine::CallFunc::create([this] { finish(); });
    engine::Node* frame = root_ ? root_->findWithByName("Parent_Node") : nullptr;
    if (!frame) {
        runAction(engine::Sequence::create(engine::DelayTime::create(delay + kOutSeconds), end));
        return;
    }
    frame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), end}));
}

void UIShaJun::finish() {
    engine::Retained<UIShaJun> keep(this);  // removal runs inside one of our own actions
    // The check for a total above 0 matters because an empty layout would otherwise count as a
    // win, with 0 >= 0.
    const bool allKilled = germTotal_ > 0 && killCount_ >= germTotal_;
    // Taken before the report: the opener may close everything it owns, this screen included.
    std::function<void(bool)> report = std::move(callback_);
    callback_ = nullptr;
    if (!propName_.empty()) {
        TRTeethData* data = TRTeethData::getInstance();
        if (allKilled)
            data->setHuliItemStutas(propName_, true);
        // Reads the stored status instead of passing allKilled, so an item already marked earlier
        // still reports true after an unfinished hunt.
        if (report)
            report(data->getHuliItemStutas(propName_));
    } else if (allKilled && report) {
        report(true);
    }
    removeFromParent();
}

void UIShaJun::onDestroy() {}

void UIShaJun::onNotify(unsigned int, void*) {}
