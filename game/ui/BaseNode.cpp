/*
 * Wraps a loaded layout tree in one node that fits it to the visible screen, sends its widgets'
 * touches to a single callback and fills in the localised texts. Both create functions end in
 * init, which attaches the tree first and then runs the touch and language passes over it. The two
 * passes share one prefix search: a null prefix takes every descendant, "@" just the nodes whose
 * names begin with it.
 */
#include "game/ui/BaseNode.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/loader/NodeLookup.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "game/text/LocaLanguage.h"

// The shared pointer owns a small cell holding this address, not the node itself, so listeners
// that keep a copy do not keep the node alive.
BaseNode::BaseNode() : self_(std::make_shared<BaseNode*>(this)) {}

BaseNode::~BaseNode() { *self_ = nullptr; }

BaseNode* BaseNode::create(const char* path, bool flag) {
    engine::Node* root = path ? engine::LayoutLoader::load(path) : nullptr;
    if (!root) {
        engine::log("can't find file(%s)", path ? path : "(null)");
        return nullptr;
    }
    BaseNode* node = create(root, flag);
    if (node)
        node->layoutFile_ = path;
    return node;
}

BaseNode* BaseNode::create(engine::Node* root, bool flag) {
    if (!root)
        return nullptr;
    auto* node = new BaseNode();
    if (!node->init(root, flag)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool BaseNode::init(engine::Node* root, bool) {
    if (!engine::Node::init())
        return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    root_ = root;
    root->setAnchorPoint({0, 0});
    root->setContentSize(visible);
    engine::LayoutLoader::relayout(root, visible);
    // Must come before the two resets: both search the descendants of this node and would find
    // nothing without the tree.
    addChild(root);
    setContentSize(root->getContentSize());
    resetWidgetTouchEvent(nullptr);
    resetLanguage("@");
    return true;
}

void BaseNode::searchAllChidren(std::vector<engine::Node*>& out, engine::Node* node, const char* prefix) {
    if (node)
        engine::collectByPrefix(node, prefix, out);
}

engine::Node* BaseNode::findWithByName(const char* name) { return engine::findByPrefix(this, name); }

void BaseNode::resetWidgetTouchEvent(const char* prefix) {
    std::vector<engine::Node*> nodes;
    searchAllChidren(nodes, this, prefix);
    for (engine::Node* node : nodes) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (!widget || !widget->isTouchEnabled())
            continue;
        widget->addTouchEventListener([self = self_](engine::Widget* sender, engine::TouchPhase phase) {
            if (*self)
                (*self)->addTouchEventListener(sender, phase);
        });
    }
}

// The callback is looked up when a touch arrives, so it can be set after create; until then
// touches are dropped.
void BaseNode::addTouchEventListener(engine::Ref* sender, engine::TouchPhase phase) {
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (widget && touchCallback_)
        touchCallback_(sender, widget->getName(), phase);
}

void BaseNode::resetLanguage(const char* prefix) {
    std::vector<engine::Node*> nodes;
    searchAllChidren(nodes, this, prefix);
    for (engine::Node* node : nodes) {
        // The node's whole name, "@" included, is the key into the text table. A text field takes
        // the result as its placeholder, not as its content, and nodes of other types stay as they
        // are.
        const std::string text = LocaLanguage::getInstance()->getLocaText(node->getName());
        if (text.empty())
            continue;  // the table blanks it: keep the editor's text
        if (auto* label = dynamic_cast<engine::Text*>(node))
            label->setString(text);
        else if (auto* bmLabel = dynamic_cast<engine::TextBMFont*>(node))
            bmLabel->setString(text);
        else if (auto* editBox = dynamic_cast<engine::EditBox*>(node))  // before TextField: it is one
            editBox->setText(text);
        else if (auto* field = dynamic_cast<engine::TextField*>(node))
            field->setPlaceHolder(text);
        else if (auto* button = dynamic_cast<engine::Button*>(node))
            button->setTitleText(text);
    }
}
