#include "game/play/GameProbe.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/services/VyAdsControl.h"
#include "game/app/LayerManager.h"
#include "game/data/TRTeethData.h"
#include "game/screens/UIActivity.h"
#include "game/screens/UIRateUs.h"
#include "game/screens/UISign.h"
#include "game/ui/BaseLayer.h"
#include "game/ui/BaseNode.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kTouchId = 1;
constexpr int kDialogZOrder = 11;  // above the screen's own layouts, as the screens add their dialogs

// The scene's nodes in drawing order: children below zero, the node, the other children.
void collectInDrawOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    auto child = children.begin();
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child)
        collectInDrawOrder(*child, out);
    out.push_back(node);
    for (; child != children.end(); ++child)
        collectInDrawOrder(*child, out);
}

// Front-most first, as touches are offered.
std::vector<engine::Node*> frontToBack() {
    std::vector<engine::Node*> nodes;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        collectInDrawOrder(scene, nodes);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

bool takesTouches(const engine::Widget* widget) {
    return widget->isTouchEnabled() && widget->isEnabled() && widget->isRunning() && widget->isVisibleInTree();
}

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

std::vector<engine::Node*> GameProbe::findAll(const std::string& name) {
    std::vector<engine::Node*> found;
    for (engine::Node* node : frontToBack())
        if (node->getName() == name)
            found.push_back(node);
    return found;
}

engine::Vec2 GameProbe::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Widget* GameProbe::widgetAt(const engine::Vec2& point) {
    for (engine::Node* node : frontToBack()) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && takesTouches(widget) && widget->hitTest(point))
            return widget;
    }
    return nullptr;
}

std::vector<engine::Widget*> GameProbe::reachableWidgets() {
    const std::vector<engine::Node*> nodes = frontToBack();
    std::vector<engine::Widget*> touchable;
    for (engine::Node* node : nodes) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && takesTouches(widget))
            touchable.push_back(widget);
    }
    std::vector<engine::Widget*> reachable;
    for (engine::Widget* widget : touchable) {
        const engine::Vec2 centre = centreOf(widget);
        for (engine::Widget* front : touchable)
            if (front->hitTest(centre)) {
                if (front == widget)
                    reachable.push_back(widget);
                break;
            }
    }
    return reachable;
}

engine::Widget* GameProbe::findTapTarget(const std::string& name, std::string* why) {
    bool named = false, shown = false;
    for (engine::Node* node : findAll(name)) {
        named = true;
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (!widget || !takesTouches(widget))
            continue;
        shown = true;
        if (widgetAt(centreOf(widget)) == widget)
            return widget;
    }
    if (why)
        *why = !named ? "no widget named " + name
               : !shown ? name + " is hidden or takes no touches"
                        : name + " is covered by another widget";
    return nullptr;
}

void GameProbe::touchDown(const engine::Vec2& point) { dispatcher().dispatchTouch(engine::TouchPhase::Began, kTouchId, point); }

void GameProbe::touchMove(const engine::Vec2& point) { dispatcher().dispatchTouch(engine::TouchPhase::Moved, kTouchId, point); }

void GameProbe::touchUp(const engine::Vec2& point) { dispatcher().dispatchTouch(engine::TouchPhase::Ended, kTouchId, point); }

void GameProbe::tapAt(const engine::Vec2& point) {
    touchDown(point);
    touchUp(point);
}

bool GameProbe::tap(const std::string& name, std::string* why) {
    engine::Widget* widget = findTapTarget(name, why);
    if (!widget)
        return false;
    tapAt(centreOf(widget));
    return true;
}

void GameProbe::pressBack() {
    dispatcher().dispatchKey(engine::KeyCode::Back, true);
    dispatcher().dispatchKey(engine::KeyCode::Back, false);
}

std::string GameProbe::currentScreen() { return GameManager::getInstance()->getCurrentScreenName(); }

std::vector<std::string> GameProbe::listedLayers() {
    std::vector<std::string> names;
    for (const BaseLayer* layer : LayerManager::getInstance()->getLayerList())
        names.push_back(layer->getClassName());
    return names;
}

bool GameProbe::isDialogUp(const std::string& name) {
    const BaseLayer* screen = GameManager::getInstance()->getCurrentScreen();
    for (const BaseLayer* layer : LayerManager::getInstance()->getLayerList())
        if (layer != screen && layer->getClassName() == name)
            return true;
    // Dialogs that are layouts of their screen (the exit question) count by their file.
    const std::string file = name + ".csb";
    for (engine::Node* node : frontToBack()) {
        const auto* layout = dynamic_cast<const BaseNode*>(node);
        if (layout && layout->getLayoutFile() == file && layout->isVisibleInTree())
            return true;
    }
    return false;
}

namespace {

// What `open NAME` can open, one entry each: the dialogs later screens offer, and screens the
// road reaches only after long play. An opener adds its dialog to the current screen (or
// switches screens) and returns false with a reason when it cannot.
struct Opener {
    const char* name;
    const char* argument;  // "N" when the name takes ":N", else nullptr
    std::function<bool(BaseLayer& screen, int argument, std::string& why)> open;
};

bool addDialog(BaseLayer& screen, BaseLayer* dialog, const char* name, std::string& why) {
    if (!dialog) {
        why = std::string(name) + " could not be built";
        return false;
    }
    screen.addChild(dialog, kDialogZOrder);
    return true;
}

constexpr const char* kSampleAdLink = "market://details?id=com.example.petsalon";

const std::vector<Opener>& openers() {
    static const std::vector<Opener> table = {
        {"UISign", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISign::create(nullptr), "UISign", why); }},
        {"UIRateUs", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIRateUs::create(nullptr), "UIRateUs", why); }},
        {"UIActivity", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIActivity::create(nullptr), "UIActivity", why); }},
        // The treatment scene of patient N (1 to 6), as if its stage had been picked.
        {"UITeeth", "N", [](BaseLayer&, int patient, std::string& why) {
             if (patient < 1 || patient > 6) {
                 why = "UITeeth takes a patient 1 to 6";
                 return false;
             }
             TRTeethData::getInstance()->setRoleResPath(patient - 1);
             GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
             return true;
         }},
        // The house advertising's banner and full-screen picture, from the ad server's sample.
        {"HouseBanner", nullptr, [](BaseLayer&, int, std::string& why) {
             if (VyAdsControl::getInstance()->previewBanner("AdServerSample/banners/banner_1.png", kSampleAdLink))
                 return true;
             why = "the sample banner cannot be shown";
             return false;
         }},
        {"VyAdsFullScreenView", nullptr, [](BaseLayer&, int, std::string& why) {
             if (VyAdsControl::getInstance()->previewFullScreenAd("AdServerSample/fullscreen/fullscreen_1.png", kSampleAdLink, nullptr))
                 return true;
             why = "the sample full-screen advertisement cannot be shown";
             return false;
         }},
    };
    return table;
}

}  // namespace

bool GameProbe::openDialog(const std::string& name, std::string* why) {
    BaseLayer* screen = GameManager::getInstance()->getCurrentScreen();
    if (!screen) {
        if (why)
            *why = "no screen is up";
        return false;
    }
    const std::size_t colon = name.find(':');
    const std::string base = name.substr(0, colon);
    int argument = 0;
    if (colon != std::string::npos)
        argument = std::atoi(name.c_str() + colon + 1);
    std::string known;
    for (const Opener& opener : openers()) {
        known += std::string(known.empty() ? "" : ", ") + opener.name + (opener.argument ? std::string(":") + opener.argument : "");
        if (base != opener.name || (colon != std::string::npos) != (opener.argument != nullptr))
            continue;
        std::string reason;
        if (opener.open(*screen, argument, reason))
            return true;
        if (why)
            *why = reason;
        return false;
    }
    if (why)
        *why = "nothing named " + name + " can be opened (" + known + ")";
    return false;
}
