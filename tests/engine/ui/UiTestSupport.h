#pragma once

#include "engine/loader/LayoutLoader.h"
#include "engine/loader/NodeLookup.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/HeadlessEngine.h"

#include <string>
#include <vector>

namespace uitest {

// What a widget's touch callback heard, as "name:Phase".
struct TouchLog {
    std::vector<std::string> events;

    engine::Widget::TouchCallback callback() {
        return [this](engine::Widget* sender, engine::TouchPhase phase) {
            static const char* const kNames[] = {"Began", "Moved", "Ended", "Cancelled"};
            events.push_back(sender->getName() + ":" + kNames[static_cast<int>(phase)]);
        };
    }
    // Every touch-enabled widget below `root` reports here.
    void listenToAll(engine::Node* root) {
        std::vector<engine::Node*> nodes;
        engine::collectByPrefix(root, nullptr, nodes);
        for (engine::Node* node : nodes)
            if (auto* widget = dynamic_cast<engine::Widget*>(node); widget && widget->isTouchEnabled())
                widget->addTouchEventListener(callback());
    }
};

// Loads a layout text and puts it into the running scene; nullptr when it does not load.
inline engine::Node* showLayout(enginetest::HeadlessEngine& engine, const std::string& json) {
    engine::Node* root = engine::LayoutLoader::loadFromString(json, "test layout");
    if (root)
        engine.scene()->addChild(root);
    return root;
}

// A layout document around the given root node text.
inline std::string layoutDocument(const std::string& root) {
    return R"({"format": "dentist-layout", "version": 1, "root": )" + root + "}";
}

}  // namespace uitest
