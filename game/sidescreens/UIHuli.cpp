/*
 * Builds a checklist dialog from one template row. onCreate loads the layout, hides the template
 * and pops the frame in; when that animation ends, initData clones the template for the entries of
 * the care data and lets the copies appear one after another. Close, OK and the back key lead to
 * createOutAnimate, which shrinks the frame and then removes the layer. leaving_ is set there and
 * blocks further touches and a second closing.
 */
#include "game/sidescreens/UIHuli.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <vector>

namespace {

// The part of one row with that name (every clone's parts keep the template's names).
engine::Node* partOf(engine::Node* row, const char* name) {
    // The first match counts. With no match the result is nullptr, which the callers' dynamic_cast
    // passes on, so a row lacking that part keeps the rest.
    std::vector<engine::Node*> found;
    BaseNode::searchAllChidren(found, row, name);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

void UIHuli::onCreate(void*) {
    leaving_ = false;
    root_ = LoadUIFile("UIHuli.csb");
    if (!root_)
        return;
    addChild(root_);
    engine::Node* frame = root_->findWithByName("Sprite_Kuang");
    if (engine::Node* row = root_->findWithByName("HL_Item"))
        row->setScale(0);
    // Without the frame there is no pop-in to wait for, so the rows are built at once.
    if (!frame) {
        engine::log("UIHuli: no Sprite_Kuang");
        initData();
        return;
    }
    frame->setScale(0);
    frame->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate(),
                                              engine::CallFunc::create([this] { initData(); })));
}

void UIHuli::initData() {
    auto* templateRow = dynamic_cast<engine::Widget*>(root_->findWithByName("HL_Item"));
    if (!templateRow || !templateRow->getParent()) {
        engine::log("UIHuli: no HL_Item");
        return;
    }
    engine::Retained<engine::Widget> keep(templateRow);
    const engine::Vec2 origin = templateRow->getPosition();
    const float height = templateRow->getContentSize().height;
    const std::vector<T_HuliData>& items = TRTeethData::getInstance()->getHuLiData();
    for (std::size_t i = 0; i < items.size(); ++i) {
        engine::Widget* row = templateRow->clone();
        // Rows step down by the template's height: with origin.y 400 and height 80 they sit at
        // 400, 320, 240.
        row->setPosition(origin.x, origin.y - static_cast<float>(i) * height);
        row->setScale(0);
        templateRow->getParent()->addChild(row);
        if (auto* icon = dynamic_cast<engine::ImageView*>(partOf(row, "Img_Icon"))) {
            icon->ignoreContentAdaptWithSize(true);  // the icon at its picture's size
            icon->loadTexture(items[i].IconName, engine::ImageKind::Frame);
        }
        if (auto* box = dynamic_cast<engine::CheckBox*>(partOf(row, "Box_Check")))
            box->setSelected(items[i].Done);
        // Row 3 waits 0.3 s, reaches full size at 0.4 s and then bounces, just as row 4 starts to
        // grow.
        row->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i) * kRowSeconds),
                                                engine::ScaleTo::create(kRowSeconds, 1), NodeHelper::createReboundAnimate()));
    }
    // Must stay after the loop: until then the template supplies the clones and the parent they
    // are added to.
    templateRow->removeFromParent();
}

void UIHuli::onDestroy() { NodeHelper::removeOnePlistFile("Huli"); }

void UIHuli::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    if (name == "Button_Close") {
        playClickSound();
        backKeyPressed();
    } else if (name == "Button_OK") {
        pressButton(dynamic_cast<engine::Widget*>(sender), [this] { backKeyPressed(); });
    }
}

void UIHuli::backKeyPressed() {
    if (!leaving_)
        createOutAnimate();
}

void UIHuli::createOutAnimate() {
    leaving_ = true;
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<UIHuli> keep(this);  // removal runs inside one of our own actions
        removeFromParent();
    });
    engine::Node* frame = root_ ? root_->findWithByName("Sprite_Kuang") : nullptr;
    if (!frame) {
        runAction(leave);
        return;
    }
    // Ends a pop-in that would work against the shrinking, and drops its pending initData call if
    // the dialog is closed that early.
    frame->stopAllActions();
    frame->runAction(
        engine::Sequence::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave));
}
