/*
 * Builds a darkened close-up with a hole that follows a draggable lens, and plays a treatment when
 * a tool is used on it. Touches are routed by name to the lens, to a tool or to the close button.
 * Picking up a tool clones it into toolCopy_, and letting go flies the clone to its target, where
 * an effect runs. Effects end by dropping the clone, and success sets a flag in TRTeethData before
 * closeSmallGame checks whether the screen can close. While toolCopy_ is set no second tool can be
 * picked up, so dropToolCopy must end each use.
 */
#include "game/sidescreens/UIXianWeiJing.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodeCloning.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UIShaJun.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

using sidescreens::worldPositionOf;

const char* const kGerms[] = {"Sprite_XiJun_1", "Sprite_XiJun_2", "Sprite_XiJun_3"};

// A tool's copy is a clone of its image: a picture widget or a sprite.
void showFrame(engine::Node* node, const std::string& frame) {
    if (auto* image = dynamic_cast<engine::ImageView*>(node))
        image->loadTexture(frame, engine::ImageKind::Frame);
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setSpriteFrame(frame);
}

}  // namespace

UIXianWeiJing::~UIXianWeiJing() { *alive_ = false; }

engine::Node* UIXianWeiJing::findView(const char* name) const {
    return view_ ? view_->findWithByName(name) : nullptr;
}

// A callback registered before this runs is lost, because the fields are reset here;
// addXwjCallBackFunc has to come afterwards.
void UIXianWeiJing::onCreate(void*) {
    toolCopy_ = nullptr;
    grabbed_ = false;
    callback_ = nullptr;
    toolDrag_ = false;

    view_ = LoadUIFile("UIXianwei.csb");
    if (view_)
        addChild(view_);

    engine::Node* background = findView("Sprite_bg");
    engine::Size area = background ? background->getContentSize() : getContentSize();
    if (!background)
        engine::log("UIXianWeiJing: no Sprite_bg; the whole screen is darkened");
    dark_ = engine::LayerColor::create({0, 0, 0, static_cast<std::uint8_t>(kDarkOpacity)}, area.width, area.height);
    if (background) {
        const engine::Vec2 centre = worldPositionOf(background);
        dark_->setPosition(centre.x - 0.5f * area.width, centre.y - 0.5f * area.height);
    }
    lens_ = engine::Sprite::createWithSpriteFrameName("xwj_fdj.png");
    if (!lens_) {
        engine::log("UIXianWeiJing: no lens frame xwj_fdj.png");
        lens_ = engine::Sprite::create();
    }
    lens_->setName("Sprite_Lens");
    lens_->setPosition(dark_->getPosition() + engine::Vec2(0.5f * area.width, 0.5f * area.height));
    addChild(lens_);
    // The screen sits at the origin, so the lens's place is the same for the stencil.
    engine::ClippingNode* clip = engine::ClippingNode::create(lens_);
    // The lens is both a visible child and the stencil, so moving that one node moves the hole
    // too. Inverting the clip draws the darkness where the lens is not: pixels of the lens with
    // alpha above 0.02 cut it away.
    clip->setName("Clip_Dark");
    clip->setAlphaThreshold(kLensAlphaThreshold);
    clip->setInverted(true);
    clip->addChild(dark_);
    addChild(clip);

    tools_ = LoadUIFile("UISmallProp.csb");
    if (tools_)
        addChild(tools_);
    // The close button stays bright above the darkness.
    if (engine::Node* button = findView("Button_Close")) {
        // The reference keeps the button alive between its two parents, and its world position has
        // to be read before it leaves the first one. Z order 5 puts it below a tool in use, which
        // gets 10.
        engine::Retained<engine::Node> keep(button);
        const engine::Vec2 at = worldPositionOf(button);
        button->removeFromParent();
        button->setPosition(at);
        addChild(button, 5);
    } else {
        engine::log("UIXianWeiJing: no Button_Close; the back key still closes");
    }
    for (const char* problem : {"Img_BingYa", "Panel_XiJun"})
        if (!findView(problem))
            engine::log("UIXianWeiJing: no %s in UIXianwei.csb", problem);
    if (!findTargetKuiYang())
        engine::log("UIXianWeiJing: no ulcer (Img_KuiYang_L, Img_KuiYang_R) in UIXianwei.csb");
    for (const char* tool : {"dj_pwj", "dj_dcf", "dj_yaogao"})
        if (!tools_ || !tools_->findWithByName(tool))
            engine::log("UIXianWeiJing: no tool %s in UISmallProp.csb", tool);
    createXiJunAnimate();
    touches_.start();
}

void UIXianWeiJing::createXiJunAnimate() {
    for (int k = 0; k < 3; ++k) {
        engine::Node* germ = findView(kGerms[k]);
        if (!germ)
            continue;
        germ->runAction(engine::RepeatForever::create(
            NodeHelper::createAnimate(NodeHelper::formatName("xijun%d", k + 1) + "_%d.png", 1, 4, 0.12f)));
        // The second germ also patrols: three seconds left, a flip, three seconds back and a flip
        // again. The two moves cancel out (-300 + 300), so it does not drift however long it
        // loops.
        if (k == 1)
            germ->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::MoveBy::create(3, {-300, 0}), engine::FlipX::create(true),
                                          engine::MoveBy::create(3, {300, 0}), engine::FlipX::create(false)})));
    }
}

engine::Node* UIXianWeiJing::findTargetIceTeeth() { return findView("Img_BingYa"); }

engine::Node* UIXianWeiJing::findTargetXijun() { return findView("Panel_XiJun"); }

// A healed ulcer removes itself from the view, so the same lookup then yields the other one, and
// null once both are gone. createYaogaoAnimate relies on that null to tell that the ulcers are
// done.
engine::Node* UIXianWeiJing::findTargetKuiYang() {
    if (engine::Node* left = findView("Img_KuiYang_L"))
        return left;
    return findView("Img_KuiYang_R");
}

engine::Node* UIXianWeiJing::targetOf(const std::string& tool) {
    if (tool == "dj_pwj")
        return findTargetXijun();
    if (tool == "dj_dcf")
        return findTargetIceTeeth();
    if (tool == "dj_yaogao")
        return findTargetKuiYang();
    return nullptr;
}

void UIXianWeiJing::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (closed_)
        return;
    const engine::Vec2 point = touches_.position();
    if (name == "Panel_Touch") {
        onTouchJingTou(phase, point);
        return;
    }
    if (name.rfind("dj_", 0) == 0) {
        onTouchProp(dynamic_cast<engine::Widget*>(sender), name, phase, point);
        return;
    }
    if (phase == engine::TouchPhase::Ended && name == "Button_Close")
        close();
}

void UIXianWeiJing::backKeyPressed() { close(); }

void UIXianWeiJing::onEnter() {
    BaseLayer::onEnter();
    coverUnder();
}

void UIXianWeiJing::onExit() {
    uncoverUnder();
    BaseLayer::onExit();
}

void UIXianWeiJing::coverUnder() {
    engine::Node* parent = getParent();
    if (!covered_.empty() || !parent || !findView("Sprite_bg"))
        return;
    static const char* const kUnder[] = {"Img_Bg", "Node_Patient"};
    const std::function<void(engine::Node*)> hide = [&](engine::Node* node) {
        // Only nodes visible now are collected, so uncoverUnder does not reveal one that was
        // hidden for another reason. A match ends the search of its branch, since hiding a node
        // hides its children with it.
        for (const char* name : kUnder)
            if (node->getName() == name && node->isVisible()) {
                node->setVisible(false);
                covered_.pushBack(node);
                return;
            }
        for (engine::Node* child : node->getChildren())
            hide(child);
    };
    for (engine::Node* sibling : parent->getChildren()) {
        if (sibling == this)
            break;  // what comes after is drawn above the microscope
        if (sibling->getLocalZOrder() <= getLocalZOrder())
            hide(sibling);
    }
}

// Runs from both close() and onExit(); the second call finds the list empty and changes nothing.
// covered_ retains its nodes, so the pointers are still valid even if one has left the scene
// meanwhile.
void UIXianWeiJing::uncoverUnder() {
    for (engine::Node* node : covered_)
        node->setVisible(true);
    covered_.clear();
}

void UIXianWeiJing::close() {
    if (closed_)
        return;
    // Set before the callback runs, so a close() from inside it returns at once. Moving the
    // callback out means it runs at most once, and keep holds the screen alive until the removal
    // below is finished.
    closed_ = true;
    engine::Retained<UIXianWeiJing> keep(this);
    std::function<void()> done = std::move(callback_);
    callback_ = nullptr;
    uncoverUnder();  // the treatment the callback updates is shown as it was
    if (done)
        done();
    removeFromParent();
}

void UIXianWeiJing::onTouchJingTou(engine::TouchPhase phase, const engine::Vec2& point) {
    if (!lens_)
        return;
    const engine::Size lensSize = lens_->getContentSize();
    const engine::Vec2 centre = worldPositionOf(lens_);
    switch (phase) {
    case engine::TouchPhase::Began:
        if (std::abs(point.x - centre.x) <= 0.5f * lensSize.width && std::abs(point.y - centre.y) <= 0.5f * lensSize.height) {
            // Keeps the finger's grip: a touch at (430, 310) on a lens at (400, 300) stores (-30,
            // -10), so the first move does not snap the centre to the finger.
            grabOffset_ = centre - point;
            grabbed_ = true;
        }
        return;
    case engine::TouchPhase::Moved: {
        if (!grabbed_)
            return;
        engine::Node* panel = findView("Panel_Touch");
        const engine::Size bounds = panel ? panel->getContentSize() : getContentSize();
        const engine::Vec2 p = point + grabOffset_;
        const float mx = kBorder * lensSize.width, my = kBorder * lensSize.height;
        // The limit applies to the lens's centre, not its rim. With a lens 200 wide and a panel
        // 1000 wide, mx is 40 and x has to lie strictly between 40 and 960; beyond that the lens
        // stays put.
        if (p.x <= mx || p.x >= bounds.width - mx || p.y <= my || p.y >= bounds.height - my) {
            // Held at the edge; it follows again, without a jump, once the finger comes back.
            grabOffset_ = centre - point;
            return;
        }
        lens_->setPosition(lens_->getParent() ? lens_->getParent()->convertToNodeSpace(p) : p);
        return;
    }
    default:
        return;
    }
}

void UIXianWeiJing::moveJingTou(engine::Node* target) {
    if (!target || !lens_)
        return;
    lens_->stopAllActions();
    lens_->runAction(engine::MoveTo::create(kLensGlide, convertToNodeSpace(worldPositionOf(target))));
}

void UIXianWeiJing::onTouchProp(engine::Widget* tool, const std::string& name, engine::TouchPhase phase,
                                const engine::Vec2& point) {
    switch (phase) {
    case engine::TouchPhase::Began: {
        // toolCopy_ stays set through the flight and the effect, so a new pick-up is refused until
        // dropToolCopy has run.
        if (toolCopy_ || !tool)
            return;  // one tool at a time
        engine::Node* copy = engine::cloneNode(tool);
        if (!copy)
            return;
        // The clone must not take touches itself; it carries the tool's name, so its events could
        // be routed here like the tool's own.
        if (auto* widget = dynamic_cast<engine::Widget*>(copy))
            widget->setTouchEnabled(false);
        copy->setName(name);
        copy->setScale(1);
        copy->setPosition(convertToNodeSpace(point));
        addChild(copy, 10);
        toolCopy_ = copy;
        toolDrag_ = true;
        moveJingTou(targetOf(name));
        return;
    }
    case engine::TouchPhase::Moved:
        if (toolCopy_ && toolDrag_)
            toolCopy_->setPosition(convertToNodeSpace(point));
        return;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
        if (!toolCopy_ || !toolDrag_)
            return;
        // From here the copy belongs to its effect: later moves are ignored though toolCopy_ is
        // still set. Where the finger let go does not matter, and a cancelled touch counts as a
        // release.
        toolDrag_ = false;
        if (toolCopy_->getName() == "dj_pwj")
            createPengWuJiAnimate();
        else if (toolCopy_->getName() == "dj_dcf")
            createChuifengJiAnimate();
        else if (toolCopy_->getName() == "dj_yaogao")
            createYaogaoAnimate();
        else
            dropToolCopy();
        return;
    }
}

void UIXianWeiJing::dropToolCopy() {
    if (!toolCopy_)
        return;
    engine::Retained<engine::Node> keep(toolCopy_);  // its own action may be what calls us
    toolCopy_->removeFromParent();
    toolCopy_ = nullptr;
}

// The effect is run by the copy's own action, so it starts with toolCopy_ still set and does not
// run if the copy is removed during the flight. The goal is worked out in world coordinates and
// converted to ours at the end.
bool UIXianWeiJing::approach(engine::Node* target, const engine::Vec2& offset, std::function<void()> effect) {
    if (!toolCopy_)
        return false;
    if (!target) {
        dropToolCopy();
        return false;
    }
    const engine::Vec2 to = worldPositionOf(target) + offset;
    toolCopy_->runAction(engine::Sequence::create(engine::MoveTo::create(kToolApproach, convertToNodeSpace(to)),
                                                  engine::CallFunc::create(std::move(effect))));
    return true;
}

void UIXianWeiJing::createChuifengJiAnimate() {
    if (!toolCopy_)
        return;
    const engine::Size size = toolCopy_->getContentSize();
    approach(findTargetIceTeeth(), {0.5f * size.width, 0}, [this] {
        engine::Audio::get().playEffect("Sound/chuifeng.wav");
        if (engine::Node* ice = findTargetIceTeeth())
            ice->runAction(engine::Sequence::create(engine::FadeTo::create(2, 0), engine::RemoveSelf::create()));
        toolCopy_->runAction(engine::JumpBy::create(2, {0, 0}, 10, 20));
        // Runs beside the shake; three seconds outlast the two-second melt, so the ice has removed
        // itself before the flag is set.
        toolCopy_->runAction(engine::Sequence::create(engine::DelayTime::create(3), engine::CallFunc::create([this] {
            dropToolCopy();
            TRTeethData::getInstance()->setSmallIceStutas(true);
            closeSmallGame();
        })));
    });
}

void UIXianWeiJing::createPengWuJiAnimate() {
    if (!toolCopy_)
        return;
    const engine::Size size = toolCopy_->getContentSize();
    approach(findTargetXijun(), {0.5f * size.width, -0.5f * size.height}, [this] {
        engine::Node* copy = toolCopy_;
        copy->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::CallFunc::create([] { engine::Audio::get().playEffect("Sound/penwu.wav"); }),
                                     engine::DelayTime::create(1)),
            3));
        showFrame(copy, "dj_pwj01.png");
        // Measured after the frame change, because the mist and the puff are placed by fractions
        // of the new picture's size.
        const engine::Size shown = copy->getContentSize();
        if (engine::ParticleSystem* mist = engine::ParticleSystem::create("Particle/Pengwu.plist")) {
            mist->setPosition(0.28f * shown.width, 0.88f * shown.height);
            copy->addChild(mist);
        }
        if (engine::Sprite* puff = engine::Sprite::createWithSpriteFrameName("dj_pwj01_01.png")) {
            puff->setPosition(0.7f * shown.width + 0.4f * puff->getContentSize().width, 0.91f * shown.height);
            copy->addChild(puff);
            puff->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("dj_pwj01_0%d.png", 1, 3, 0.2f)));
        }
        copy->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(0.5f, -10), engine::RotateBy::create(0.5f, 10))));
        // The wait runs on the screen and not on the copy, so dropping the copy does not touch the
        // sequence that is executing.
        runAction(engine::Sequence::create(engine::DelayTime::create(3), engine::CallFunc::create([this] {
            dropToolCopy();
            UIShaJun* hunt = UIShaJun::create(nullptr);
            engine::Node* parent = getParent();
            if (!hunt || !parent)
                return;
            // The hunt is added to our parent, not to us, so its report may arrive after this
            // screen has gone. The lambda therefore tests the flag before it uses this.
            std::weak_ptr<bool> alive = alive_;
            hunt->addCallBack([this, alive](bool done) {
                if (auto living = alive.lock(); living && *living)
                    shaJunCallBack(done);
            });
            parent->addChild(hunt, getLocalZOrder() + 1);
        })));
    });
}

// An unfinished hunt changes nothing: the patch stays and the sprayer can be used again. After
// success the patch is gone, so approach() drops a further sprayer at once.
void UIXianWeiJing::shaJunCallBack(bool done) {
    if (!done)
        return;
    if (engine::Node* patch = findTargetXijun())
        patch->removeFromParent();
    TRTeethData::getInstance()->setSmallXJStutas(true);
    closeSmallGame();
}

void UIXianWeiJing::createYaogaoAnimate() {
    if (!toolCopy_)
        return;
    const engine::Size size = toolCopy_->getContentSize();
    engine::Node* ulcer = findTargetKuiYang();
    approach(ulcer, {0.5f * size.width, -0.5f * size.height}, [this, target = engine::Retained<engine::Node>(ulcer)] {
        toolCopy_->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::MoveBy::create(0.5f, {0, 20}), engine::MoveBy::create(0.5f, {0, -20})), 3));
        engine::Node* ulcerNode = target.get();
        if (ulcerNode->getParent()) {
            if (engine::Sprite* cream = engine::Sprite::createWithSpriteFrameName("dj_yaogao1.png")) {
                const engine::Size us = ulcerNode->getContentSize();
                cream->setPosition(0.5f * us.width, 0.5f * us.height);
                // Grows from nothing in one second, then fades; as a child of the ulcer it goes
                // when the ulcer removes itself after three seconds.
                cream->setScale(0);
                ulcerNode->addChild(cream);
                cream->runAction(engine::Sequence::create(engine::ScaleTo::create(1, 1), engine::FadeTo::create(3, 0)));
            }
            ulcerNode->runAction(engine::Sequence::create(engine::FadeTo::create(3, 0), engine::RemoveSelf::create()));
        }
        // The extra 0.1 second lets the three-second fade and the removal finish first; otherwise
        // the lookup below could still find the ulcer just healed.
        toolCopy_->runAction(engine::Sequence::create(engine::DelayTime::create(3.1f), engine::CallFunc::create([this] {
            dropToolCopy();
            if (findTargetKuiYang())
                return;
            TRTeethData::getInstance()->setSmallKYStutas(true);
            closeSmallGame();
        })));
    });
}

// The flags live in the shared store, so those already set when the screen opened count as well.
void UIXianWeiJing::closeSmallGame() {
    TRTeethData* data = TRTeethData::getInstance();
    if (data->getSmallIceStutas() && data->getSmallXJStutas() && data->getSmallKYStutas())
        close();
}

void UIXianWeiJing::onDestroy() {
    // From here on a late report from the hunt is ignored, even if something still holds a
    // reference to the screen.
    touches_.stop();
    *alive_ = false;
    NodeHelper::removeOnePngFile("xwj_bg");
}

void UIXianWeiJing::onNotify(unsigned int, void*) {}
