/*
 * Finds, taps and opens things in the running game by name, so that a touch lands where a player's
 * would. Lookups walk the running scene's nodes in reverse drawing order, front-most first, and a
 * tap is aimed at the target's centre and sent through the director's event dispatcher. While the
 * mini-game pack is open, taps go to the menu items of its front part instead of to widgets.
 * Opening by name goes through a table of openers, which add a dialog to the current screen,
 * switch screens, start the pack or show a sample advertisement.
 */
#include "game/play/GameProbe.h"

#include "game/play/MiniGamePreview.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/services/VyAdsControl.h"
#include "game/app/LayerManager.h"
#include "game/data/TRTeethData.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameSelector.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/text/LocaLanguage.h"
#include "game/sidescreens/UISelItemDialog.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/sidescreens/UITianChongQi.h"
#include "game/screens/UIActivity.h"
#include "game/screens/UIRateUs.h"
#include "game/screens/UISign.h"
#include "game/sidescreens/UIPulpitis.h"
#include "game/sidescreens/UIShaJun.h"
#include "game/sidescreens/UIXianWeiJing.h"
#include "game/sidescreens/UIXunWen.h"
#include "game/treatment/UITeeth.h"
#include "game/ui/BaseLayer.h"
#include "game/ui/BaseNode.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The same id for down, move and up, so that the three phases belong to one touch. Only one finger
// can be played at a time.
constexpr int kTouchId = 1;
constexpr int kDialogZOrder = 11;  // above the screen's own layouts, as the screens add their dialogs

// The scene's nodes in drawing order: children below zero, the node, the other children.
void collectInDrawOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    // A copy, so that sorting leaves the node's own child list alone.
    std::vector<engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    // Stable, because children with equal z-orders must keep their order in the child list.
    // Children with z-orders 1, -1 and 0 come out as -1, the node itself, 0, 1.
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
    // Stays empty when no scene is running, so the lookups built on it find nothing instead of
    // failing.
    std::vector<engine::Node*> nodes;
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        collectInDrawOrder(scene, nodes);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// Looks only at the widget's own state and its place in a visible, running tree. Whether something
// lies in front of it is a separate question, settled by hit tests from the front.
bool takesTouches(const engine::Widget* widget) {
    return widget->isTouchEnabled() && widget->isEnabled() && widget->isRunning() && widget->isVisibleInTree();
}

// The mini-game pack covers the whole screen and swallows every touch while it is open.
bool packIsOpen() { return miniGameShared::getInstance()->isOpen(); }

// A shown, enabled button of the pack's front-most part named `name`.
engine::MenuItem* packButton(const std::string& name) {
    // The list comes front-most first, so of several buttons with one name the front one wins. The
    // static cast holds because packButtons keeps only nodes that passed a dynamic cast to
    // MenuItem.
    for (engine::Node* button : GameProbe::packButtons())
        if (button->getName() == name)
            return static_cast<engine::MenuItem*>(button);
    return nullptr;
}

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// Takes nodes of any type, hidden ones included; findTapTarget does its own filtering, and needs
// the hidden ones to tell "hidden" from "not there".
std::vector<engine::Node*> GameProbe::findAll(const std::string& name) {
    std::vector<engine::Node*> found;
    for (engine::Node* node : frontToBack())
        if (node->getName() == name)
            found.push_back(node);
    return found;
}

engine::Vec2 GameProbe::centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    // The middle is taken in the node's own coordinates and then converted, so the node's and its
    // parents' transforms are counted in. A node of 200 by 80 gives the local point (100, 40).
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// The first hit from the front is the answer. Nodes that are not widgets, and widgets that take no
// touches, are passed over and so never count as cover.
engine::Widget* GameProbe::widgetAt(const engine::Vec2& point) {
    for (engine::Node* node : frontToBack()) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && takesTouches(widget) && widget->hitTest(point))
            return widget;
    }
    return nullptr;
}

std::vector<engine::Widget*> GameProbe::touchableWidgets() {
    if (packIsOpen())
        return {};  // the pack swallows every touch; its own buttons are menu items
    std::vector<engine::Widget*> touchable;
    for (engine::Node* node : frontToBack()) {
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && takesTouches(widget))
            touchable.push_back(widget);
    }
    return touchable;
}

std::vector<engine::Widget*> GameProbe::reachableWidgets() {
    const std::vector<engine::Widget*> touchable = touchableWidgets();
    std::vector<engine::Widget*> reachable;
    // A widget is reachable when it is itself the first in the list to be hit at its own centre.
    // If a panel in front contains the centre of a button, the panel is met first and the button
    // is left out; the break keeps widgets further back from being asked. The list is collected
    // once and reused, which spares walking the scene again for each widget.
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

namespace {
// One shared function, created on first use. While it is empty there is no host cover, and
// findTapTarget skips that check.
std::function<std::string()>& hostCover() {
    static std::function<std::string()> cover;
    return cover;
}
}  // namespace

// The function is asked anew at each search for a tap target. It returns what covers the game at
// that moment, or an empty string for nothing; setting an empty function removes the check.
void GameProbe::setHostCover(std::function<std::string()> cover) { hostCover() = std::move(cover); }

// Checks from the outside in: the host's cover, the pack, then the widgets of the scene. The
// reason is written only on failure, and only if the caller passed a place for it.
engine::Widget* GameProbe::findTapTarget(const std::string& name, std::string* why) {
    if (hostCover()) {
        const std::string cover = hostCover()();
        if (!cover.empty()) {
            if (why)
                *why = name + " is under " + cover + ", which takes the touch";
            return nullptr;
        }
    }
    if (packIsOpen()) {
        if (why)
            *why = name + " is covered by the mini-game pack";
        return nullptr;
    }
    // These record how far the search got over all nodes of that name, so the reason below can be
    // the closest one. A hidden or covered namesake does not end the search; a later one may still
    // be free.
    bool named = false, shown = false;
    for (engine::Node* node : findAll(name)) {
        named = true;
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (!widget || !takesTouches(widget))
            continue;
        shown = true;
        // Asking for the widget at the centre, rather than trusting the name, makes sure that the
        // tap will land on this widget and not on one in front of it.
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

// Down and up at the same point with no move between, so that it reads as a tap and not as a drag.
void GameProbe::tapAt(const engine::Vec2& point) {
    touchDown(point);
    touchUp(point);
}

engine::Node* GameProbe::findPackButton(const std::string& name) { return packIsOpen() ? packButton(name) : nullptr; }

std::string GameProbe::packPart() { return packIsOpen() ? miniGameShared::getInstance()->getFrontPartName() : ""; }

std::vector<engine::Node*> GameProbe::packButtons() {
    std::vector<engine::Node*> buttons;
    // Null while the pack is closed, so the test below covers both a closed pack and a part that
    // is not there or not shown.
    engine::Node* front = packIsOpen() ? miniGameShared::getInstance()->getFrontPart() : nullptr;
    if (!front || !front->isVisible())
        return buttons;
    std::vector<engine::Node*> nodes;
    collectInDrawOrder(front, nodes);
    // Walked backwards, since the nodes were collected back to front and callers expect the
    // front-most button first.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        auto* item = dynamic_cast<engine::MenuItem*>(*node);
        if (item && item->isEnabled() && item->isRunning() && item->isVisibleInTree())
            buttons.push_back(item);
    }
    return buttons;
}

// True means that the touch was sent, not that the target acted on it. With the pack open, only
// the buttons of its front part are considered, and a widget of the same name on the screen behind
// is not tried.
bool GameProbe::tap(const std::string& name, std::string* why) {
    if (packIsOpen()) {
        engine::MenuItem* item = packButton(name);
        if (!item) {
            if (why)
                *why = "no button named " + name + " in " + miniGameShared::getInstance()->getFrontPartName();
            return false;
        }
        tapAt(centreOf(item));
        return true;
    }
    engine::Widget* widget = findTapTarget(name, why);
    if (!widget)
        return false;
    tapAt(centreOf(widget));
    return true;
}

// Sends the press and the release together, so the key is not left held down.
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
    // The pack's front-most part: its selector, slot picker, game or game-over screen.
    if (packIsOpen() && miniGameShared::getInstance()->getFrontPartName() == name)
        return true;
    // Left out of the search below, because a screen that is itself in the layer list is not a
    // dialog over the game. With no screen up this is null and no layer is skipped.
    const BaseLayer* screen = GameManager::getInstance()->getCurrentScreen();
    for (const BaseLayer* layer : LayerManager::getInstance()->getLayerList())
        if (layer != screen && layer->getClassName() == name)
            return true;
    // Dialogs that are layouts of their screen (the exit question) count by their file.
    const std::string file = name + ".csb";
    for (engine::Node* node : frontToBack()) {
        const auto* layout = dynamic_cast<const BaseNode*>(node);
        // A layout can be in the scene while hidden, so being found is not enough: it and its
        // parents must be shown.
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
    // Compared as a whole with the part of the request before the colon, and also listed in the
    // message for an unknown name.
    const char* name;
    const char* argument;  // "N" when the name takes ":N", else nullptr
    // The argument is 0 for names that take none. The reason is read only after a false return.
    std::function<bool(BaseLayer& screen, int argument, std::string& why)> open;
};

// Takes the result of a create call as it is, null included, so that the openers need no check of
// their own. The name serves only for the message.
bool addDialog(BaseLayer& screen, BaseLayer* dialog, const char* name, std::string& why) {
    if (!dialog) {
        why = std::string(name) + " could not be built";
        return false;
    }
    screen.addChild(dialog, kDialogZOrder);
    return true;
}

constexpr const char* kSampleAdLink = "market://details?id=com.example.petsalon";
// Opens the pack over the current screen as its hosts do; the results go to the log.
bool openPack(miniGameHost::Opening opening, std::string& why) {
    miniGameShared* pack = miniGameShared::getInstance();
    // Must come before the opening: success is judged below by whether the pack is open, and a
    // pack that was open already would pass that test without this call having done anything.
    if (pack->isOpen()) {
        why = "the mini-game pack is already open";
        return false;
    }
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    miniGameHost::open(opening, chinese, "hl_zs.png",
                       [](int result) { engine::log("GameProbe: the mini-game pack reports %d", result); });
    if (!pack->isOpen())
        why = "the mini-game pack did not open";
    return pack->isOpen();
}

const std::vector<Opener>& openers() {
    // Built once, on the first call, and shared from then on. The order here is the order in which
    // the names are listed when a request matches none of them.
    static const std::vector<Opener> table = {
        {"UISign", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISign::create(nullptr), "UISign", why); }},
        {"UIRateUs", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIRateUs::create(nullptr), "UIRateUs", why); }},
        {"UIActivity", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIActivity::create(nullptr), "UIActivity", why); }},
        // The mini-game pack's slot picker, opened as the inquiry dialog opens it (its win is
        // only logged here).
        {"miniGameSelSlot", nullptr, [](BaseLayer&, int, std::string& why) {
             return openPack(miniGameHost::Opening::SlotPicker, why);
         }},
        // Game N (0 to 7) of the pack, launched from its selector.
        {"miniGame", "N", [](BaseLayer&, int index, std::string& why) {
             // Checked before the pack is opened, so a wrong index leaves the screen as it was.
             if (index < 0 || index >= kMiniGameCount) {
                 why = "miniGame takes a game index 0 to 7";
                 return false;
             }
             if (!openPack(miniGameHost::Opening::Selector, why))
                 return false;
             // The click is made only if the front part really is the selector. If it is not, no
             // game starts and the test below reports it.
             if (auto* selector = dynamic_cast<miniGameSelector*>(miniGameShared::getInstance()->getFrontPart()))
                 selector->onClickTagGameBtn(index);
             if (miniGameShared::getInstance()->getRunningGame())
                 return true;
             why = std::string(getMiniGameEntry(index).className) + " is not built yet";
             return false;
         }},
        // The pack's frame with no game in it: the HUD counting in; and its game-over screen,
        // N = 1 a win, 0 a quit.
        {"miniGameHud", nullptr, [](BaseLayer&, int, std::string& why) { return minigamepreview::openWithPreview(why); }},
        {"miniGameOver", "N", [](BaseLayer&, int won, std::string& why) {
             // Any number but 0 counts as a win, so miniGameOver:2 shows the same as
             // miniGameOver:1.
             return minigamepreview::openGameOver(won != 0, why);
         }},
        // The treatment scene of patient N (1 to 6), as if its stage had been picked.
        {"UITeeth", "N", [](BaseLayer&, int patient, std::string& why) {
             // A bare "UITeeth:" reads as patient 0 and is refused here, before any shared data is
             // touched.
             if (patient < 1 || patient > 6) {
                 why = "UITeeth takes a patient 1 to 6";
                 return false;
             }
             // Patients are counted from 1 in the name and from 0 in the data: UITeeth:1 sets 0
             // and UITeeth:6 sets 5. This is set before the switch, so it is in place by the time
             // the treatment scene comes up.
             TRTeethData::getInstance()->setRoleResPath(patient - 1);
             GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
             return true;
         }},
        // The mouth props' close-ups, as the spray, the probe and the microscope open them.
        {"UIShaJun", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIShaJun::create(nullptr), "UIShaJun", why); }},
        {"UIPulpitis", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIPulpitis::create(nullptr), "UIPulpitis", why); }},
        {"UIXianWeiJing", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UIXianWeiJing::create(nullptr), "UIXianWeiJing", why); }},
        // On the treatment scene: the inquiry dialog of its first locked tool (or first tool),
        // and the result screen, as if every care item were done.
        {"UIXunWen", nullptr, [](BaseLayer& s, int, std::string& why) {
             auto* teeth = dynamic_cast<UITeeth*>(&s);
             // Null on any other screen, which the next test refuses together with an empty bar;
             // taking the front of an empty list would be undefined.
             engine::Node* bar = teeth ? teeth->getPropBar() : nullptr;
             if (!bar || bar->getChildren().empty()) {
                 why = "UIXunWen opens on the treatment scene's prop bar";
                 return false;
             }
             // The first tool is the fallback. The loop replaces it with the first one that has a
             // Panel_Lock child, and stops there.
             engine::Node* prop = bar->getChildren().front();
             for (engine::Node* child : bar->getChildren())
                 if (child->getChildByName("Panel_Lock")) {
                     prop = child;
                     break;
                 }
             UIXunWen* dialog = UIXunWen::create(nullptr);
             // The callback holds a plain pointer to the treatment scene, so it must not be called
             // after that screen is gone. The dialog becomes a child of the same screen right
             // after. A null dialog skips this step and is reported by addDialog.
             if (dialog)
                 dialog->createInAnimate(prop, [teeth](engine::Node* icon, bool unlocked) { teeth->getPropStutas(icon, unlocked); });
             return addDialog(s, dialog, "UIXunWen", why);
         }},
        {"UIResult", nullptr, [](BaseLayer& s, int, std::string& why) {
             auto* teeth = dynamic_cast<UITeeth*>(&s);
             // Tested before the loop, so a request on another screen is refused without marking
             // any care item as done.
             if (!teeth) {
                 why = "UIResult opens on the treatment scene";
                 return false;
             }
             for (T_HuliData& item : TRTeethData::getInstance()->getHuLiData())
                 item.Done = true;
             teeth->createResult();
             return true;
         }},
        // The tooth actions' dialogs and close-up, as the treatment scene opens them (no callback).
        {"UISelYaShua", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISelYaShua::create(nullptr), "UISelYaShua", why); }},
        {"UISelPhone", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISelPhone::create(nullptr), "UISelPhone", why); }},
        {"UISelMoPing", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISelMoPing::create(nullptr), "UISelMoPing", why); }},
        {"UISelYagu", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISelYagu::create(nullptr), "UISelYagu", why); }},
        {"UISelTeeth", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UISelTeeth::create(nullptr), "UISelTeeth", why); }},
        {"UITianChongQi", nullptr, [](BaseLayer& s, int, std::string& why) { return addDialog(s, UITianChongQi::create(nullptr), "UITianChongQi", why); }},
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
    // The openers take the screen by reference, so there must be one before any of them is tried,
    // even those that do not use it.
    BaseLayer* screen = GameManager::getInstance()->getCurrentScreen();
    if (!screen) {
        if (why)
            *why = "no screen is up";
        return false;
    }
    const std::size_t colon = name.find(':');
    // "UITeeth:3" splits into "UITeeth" and 3. Without a colon the position is npos and the whole
    // name is taken.
    const std::string base = name.substr(0, colon);
    int argument = 0;
    // Text that is no number reads as 0, and it is up to the opener what 0 means: UITeeth refuses
    // it, while miniGame takes it as its first game.
    if (colon != std::string::npos)
        argument = std::atoi(name.c_str() + colon + 1);
    std::string known;
    for (const Opener& opener : openers()) {
        // Grows as the table is walked, giving "UISign, UIRateUs, ..." with ":N" after names that
        // take a number. It is complete only when the loop runs to its end, which is the one case
        // where it is used.
        known += std::string(known.empty() ? "" : ", ") + opener.name + (opener.argument ? std::string(":") + opener.argument : "");
        // The colon must be there exactly when the entry takes an argument. Both "UISign:2" and a
        // bare "UITeeth" therefore match nothing and get the list of known names, which shows the
        // right form.
        if (base != opener.name || (colon != std::string::npos) != (opener.argument != nullptr))
            continue;
        // A local string, so that an opener can write its reason even when the caller passed null.
        // The first matching entry decides; no later one is tried after it fails.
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
