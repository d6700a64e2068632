#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Widget;
}

// One loaded layout: fitted to the visible screen, its touch-enabled widgets reporting to one
// callback with their names, its "@" texts localised, its nodes found by name prefix.
class BaseNode : public engine::Node {
public:
    // sender, the widget's name, the phase
    using TouchCallback = std::function<void(engine::Ref* sender, std::string name, engine::TouchPhase phase)>;

    // Autoreleased; nullptr after "can't find file(%s)" when the file cannot be loaded.
    // `flag` has no effect.
    static BaseNode* create(const char* path, bool flag = false);
    // The same around a tree already built.
    static BaseNode* create(engine::Node* root, bool flag = false);

    // Depth first, each node before its children: every descendant of `node` whose name
    // begins with `prefix` (all of them for a null prefix).
    static void searchAllChidren(std::vector<engine::Node*>& out, engine::Node* node, const char* prefix);
    // The first node, in that order, whose name begins with `name` (so a longer name that
    // comes first also matches); nullptr when none.
    engine::Node* findWithByName(const char* name);
    template <typename T>
    T* findAs(const char* name) {
        return dynamic_cast<T*>(findWithByName(name));
    }

    // Routes the touches of the collected widgets that are touch-enabled now to the callback.
    void resetWidgetTouchEvent(const char* prefix);
    void addTouchEventListener(engine::Ref* sender, engine::TouchPhase phase);
    // Sets the collected "@" nodes to their texts from the text table.
    void resetLanguage(const char* prefix);

    void setTouchCallback(TouchCallback callback) { touchCallback_ = std::move(callback); }
    engine::Node* getRootNode() const { return root_; }
    // The layout file it was loaded from; "" when built around a given tree.
    const std::string& getLayoutFile() const { return layoutFile_; }

protected:
    BaseNode();
    ~BaseNode() override;
    using engine::Node::init;  // the plain one stays callable beside ours
    bool init(engine::Node* root, bool flag);

private:
    TouchCallback touchCallback_;
    engine::Node* root_ = nullptr;  // link: our child
    std::string layoutFile_;
    // Widgets' callbacks hold it; it stops pointing here when this node goes, so a widget
    // cloned out of the layout cannot call into a dead node.
    std::shared_ptr<BaseNode*> self_;
};
