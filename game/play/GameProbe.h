#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Widget;
}  // namespace engine

// Plays the running game as a finger and a back key would, and reports what is on screen:
// used by scripted runs, the autoplay bot and the tests. Touches go through the real event
// dispatcher at design points. Main thread only.
class GameProbe {
public:
    GameProbe() = delete;

    // What the host lays over the whole game (an interstitial, a playing video), which takes
    // every touch before the game sees it: the program tells; "" while nothing is up.
    static void setHostCover(std::function<std::string()> cover);
    // The front-most shown, touch-enabled widget named `name` whose centre a touch would
    // reach (no other touch-enabled widget in front of it there, no host cover over the game);
    // nullptr when none, with the reason in `why`. While the mini-game pack is open it covers every widget.
    static engine::Widget* findTapTarget(const std::string& name, std::string* why = nullptr);
    // The front-most touch-enabled widget a touch at `point` would land on, or nullptr.
    static engine::Widget* widgetAt(const engine::Vec2& point);
    // Every shown widget that takes touches, front-most first.
    static std::vector<engine::Widget*> touchableWidgets();
    // Every widget a tap at its centre would reach, front-most first.
    static std::vector<engine::Widget*> reachableWidgets();
    // Every node of the running scene named `name`, front-most first.
    static std::vector<engine::Node*> findAll(const std::string& name);
    static engine::Vec2 centreOf(const engine::Node* node);  // world design points

    // A press and a release at the point, in one go.
    static void tapAt(const engine::Vec2& point);
    // A shown, enabled button named `name` ("mini_ss_btn_3", "mini_btn_close",
    // "mini_btn_start", "mini_btn_ok") of the open mini-game pack's front-most part.
    static engine::Node* findPackButton(const std::string& name);
    // The open mini-game pack's front-most part (as isDialogUp names it; "" while the pack is
    // closed) and that part's shown, enabled buttons, front-most first.
    static std::string packPart();
    static std::vector<engine::Node*> packButtons();
    // Taps the widget's centre (while the mini-game pack is open: the centre of its button of
    // that name); false (and `why`) when no such widget can be reached.
    static bool tap(const std::string& name, std::string* why = nullptr);
    static void touchDown(const engine::Vec2& point);
    static void touchMove(const engine::Vec2& point);
    static void touchUp(const engine::Vec2& point);
    static void pressBack();  // pressed and released

    // The class of the current full screen ("UIHead"), "" when none.
    static std::string currentScreen();
    // Whether a live dialog or overlay of that class is up: a listed layer other than the
    // current screen, or a layout loaded from "<name>.csb" still in the scene, or the
    // front-most part of the open mini-game pack ("miniGameSelector", "miniGameSelSlot", the
    // running game's class, "miniGameOverScene").
    static bool isDialogUp(const std::string& name);
    // Classes of the listed layers, oldest first.
    static std::vector<std::string> listedLayers();

    // Opens one of the dialogs that a later screen offers (the sticker picker "UISign", the
    // rate-us prompt "UIRateUs", the activity gift "UIActivity") on the current screen, as
    // that screen would; false (and `why`) for another name or when there is no screen.
    static bool openDialog(const std::string& name, std::string* why = nullptr);
};
