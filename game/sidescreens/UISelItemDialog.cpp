/*
 * Lets the player pick one of several items that have not been used yet. The three subclasses
 * supply a layout, a list of used flags and the sheets to unload through member(); the shared code
 * does the rest. On opening, used items are removed and the others spaced out; a press marks its
 * item as used, and createOutAnimate shrinks the frame, hands the index or kClosed to the callback
 * and removes the layer. leaving_ lets one outcome through.
 */
#include "game/sidescreens/UISelItemDialog.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/DialogHelpers.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

namespace {

constexpr const char* kItemPrefix = "Img_Prop_";

// These return references into the shared teeth data, so a flag set through them is still set when
// the dialog next opens.
std::vector<bool>& brushFlags() { return TRTeethData::getInstance()->getSelShuaZiStutas(); }
std::vector<bool>& phoneFlags() { return TRTeethData::getInstance()->getSelPhoneStutas(); }
std::vector<bool>& bottleFlags() { return TRTeethData::getInstance()->getselMoPingStutas(); }

// Where the k-th of the remaining choices sits, as a share of the frame's width, when the
// frame holds `children` nodes (the choices and the close button).
float spacingShare(std::size_t children) {
    switch (children) {
    case 2: return 0.5f;
    case 3: return 0.33f;
    case 4: return 0.25f;
    // Goes on in the same way, 5 children giving 0.2; an empty frame gets 0.5 instead of a
    // division by zero.
    default: return children > 0 ? 1.0f / static_cast<float>(children) : 0.5f;
    }
}

}  // namespace

// The flags are kept as a function, not as a reference, so they are looked up at each use.
const UISelItemDialog::Member& UISelYaShua::member() const {
    static const Member kMember{"UISelYaShua.csb", &brushFlags, {"Dialog", "Huli", "SelProp"}};
    return kMember;
}

const UISelItemDialog::Member& UISelPhone::member() const {
    static const Member kMember{"UISelPhone.csb", &phoneFlags, {"Dialog", "Huli", "SelProp"}};
    return kMember;
}

const UISelItemDialog::Member& UISelMoPing::member() const {
    static const Member kMember{"UISelMoPing.csb", &bottleFlags, {"Dialog", "Huli", "SelProp"}};
    return kMember;
}

void UISelItemDialog::onCreate(void*) {
    pick_ = nullptr;
    leaving_ = false;
    root_ = LoadUIFile(member().layout);
    if (!root_)
        return;
    addChild(root_);
    // Uses root_, so it has to follow the loading of the layout.
    removeUsedItems();
    createInAnimate();
}

engine::Node* UISelItemDialog::frame() const {
    return root_ ? dialogs::findExact(root_, "Sprite_Kuang") : nullptr;
}

void UISelItemDialog::removeUsedItems() {
    const std::vector<bool>& used = member().usedFlags();
    for (std::size_t i = 0; i < used.size(); ++i) {
        const std::string name = kItemPrefix + std::to_string(i);
        engine::Node* item = dialogs::findExact(root_, name);
        if (!item) {
            engine::log("%s: no %s", getClassName().c_str(), name.c_str());
            continue;
        }
        if (used[i])
            item->removeFromParent();
    }
    engine::Node* kuang = frame();
    if (!kuang) {
        engine::log("%s: no Sprite_Kuang", getClassName().c_str());
        return;
    }
    // Counted after the removals. The close button is among the children, so n choices give n + 1
    // gaps.
    const float share = spacingShare(kuang->getChildrenCount());
    const float width = kuang->getContentSize().width;
    int k = 0;
    // Two choices and the button make 3 children: in a frame 600 wide the choices sit at 198 and
    // 396. A single choice sits in the middle, at 300.
    for (engine::Node* child : kuang->getChildren())
        if (child->getName().rfind(kItemPrefix, 0) == 0)
            child->setPositionX(static_cast<float>(++k) * share * width);
}

void UISelItemDialog::createInAnimate() {
    if (engine::Node* kuang = frame()) {
        kuang->setScale(0);
        kuang->runAction(engine::Sequence::create(engine::ScaleTo::create(kInSeconds, 1), NodeHelper::createReboundAnimate()));
    }
}

void UISelItemDialog::createOutAnimate(int value) {
    leaving_ = true;
    // Runs after the shrinking. The callback is moved out first, so it is called at most once, and
    // it runs while the dialog is still in the scene.
    auto* leave = engine::CallFunc::create([this, value] {
        engine::Retained<UISelItemDialog> keep(this);  // the callback may add or remove scene nodes
        PickCallback pick = std::move(pick_);
        pick_ = nullptr;
        if (pick)
            pick(value);
        removeFromParent();
    });
    engine::Node* kuang = frame();
    if (!kuang) {
        runAction(leave);
        return;
    }
    // Stops an opening animation that may still be scaling the frame up.
    kuang->stopAllActions();
    kuang->runAction(engine::Sequence::create(engine::EaseExponentialIn::create(engine::ScaleTo::create(kOutSeconds, 0)), leave));
}

void UISelItemDialog::backKeyPressed() {
    if (!leaving_)
        createOutAnimate(kClosed);
}

void UISelItemDialog::onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || leaving_)
        return;
    if (name == "Button_Close") {
        playClickSound();
        backKeyPressed();
    } else if (name.rfind(kItemPrefix, 0) == 0) {
        itemPressed(dynamic_cast<engine::Widget*>(sender));
    }
}

void UISelItemDialog::itemPressed(engine::Widget* item) {
    if (!item)
        return;
    // The number in the name is the index into the flags: "Img_Prop_2" stands for flag 2. The
    // range check below turns away names that yield no valid index.
    const int index = dialogs::numberAfter(item->getName(), kItemPrefix);
    std::vector<bool>& used = member().usedFlags();
    if (index < 0 || static_cast<std::size_t>(index) >= used.size()) {
        engine::log("%s: %s is no choice", getClassName().c_str(), item->getName().c_str());
        return;
    }
    playClickSound();
    item->stopAllActions();
    item->setTouchEnabled(false);
    item->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(), engine::CallFunc::create([this, index] {
        // Two choices pressed together: the first squash to end wins, the other does nothing.
        if (leaving_)
            return;
        // Marked when the choice has won, not at the press, so an item that lost to another one
        // remains available next time.
        member().usedFlags()[static_cast<std::size_t>(index)] = true;
        createOutAnimate(index);
    })));
}

void UISelItemDialog::onDestroy() {
    for (const char* sheet : member().sheets)
        NodeHelper::removeOnePlistFile(sheet);
}
