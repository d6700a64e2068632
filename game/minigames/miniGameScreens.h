#pragma once
// What the pack's three screens (selector, slot picker, game-over) share.

#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"

#include <functional>
#include <string>

namespace engine {
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

namespace minigamescreens {

// `format` (one "%d") with `n` filled in: "MiniGames/mini_ss_btn_%d.png", 3.
std::string numbered(const char* format, int n);

// The play area: the window at the pack's game scale.
engine::Size playSize();

// The dimmed background over the play area (z 0) and the panel picture at its centre (z 1);
// nullptr, logged, without the picture.
engine::Sprite* addDimmedPanel(engine::Node* screen, std::uint8_t dimAlpha, const std::string& panelFile);

// The touch listener that claims every touch (off and not swallowing until shown) and the
// back-key listener calling `onBack` on release, both on `screen`.
engine::Retained<engine::EventListenerTouchOneByOne> addTouchBlocker(engine::Node* screen);
engine::Retained<engine::EventListenerKeyboard> addBackKey(engine::Node* screen, std::function<void()> onBack);
void setBlocking(engine::EventListenerTouchOneByOne* listener, bool blocking);

// The pop-in of a panel: from scale 0 to 1.1 in 0.25 s, then to 1 in 0.05 s.
void popIn(engine::Node* panel);

// An image button of the pack; nullptr, logged, without its picture.
engine::MenuItemImage* makeButton(const std::string& normal, const std::string& pressed,
                                  std::function<void(engine::MenuItemImage*)> onTap);

}  // namespace minigamescreens
