#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {

class EventListenerTouchOneByOne;
class Sprite;
class Touch;

// Something a Menu can press: shows itself selected while a finger is on it and calls its
// callback when the finger is lifted over it. Anchor (0.5, 0.5).
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // A disabled item is not pressed and shows its disabled look.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A menu item drawn with images: normal, selected (pressed) and disabled, each a sprite from a
// file or a sheet frame. Without a selected or disabled image the normal one shows instead.
// Its content size is the normal image's.
class MenuItemImage : public MenuItem {
public:
    // Image files; "" leaves an image out. nullptr + log when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage, Callback callback) {
        return create(normalImage, selectedImage, "", std::move(callback));
    }
    // The same with sprite frame names of loaded sheets.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame, const std::string& selectedFrame,
                                                     const std::string& disabledFrame, Callback callback);
    // nullptr + log without a normal sprite.
    static MenuItemImage* createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);

    void setNormalImage(Sprite* image);  // nullptr ignored
    void setSelectedImage(Sprite* image);
    void setDisabledImage(Sprite* image);
    Sprite* getNormalImage() const { return normal_.get(); }
    Sprite* getSelectedImage() const { return selected_.get(); }
    Sprite* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemImage() = default;

private:
    void replaceImage(Retained<Sprite>& slot, Sprite* image);
    void showCurrentImage();

    Retained<Sprite> normal_, selected_, disabled_;  // also children while set
};

// Holds menu items and presses them by touch. It claims a touch that begins on an enabled,
// visible item (the front-most when items overlap) and swallows it; other touches pass through
// to what lies behind. One touch at a time. Placed at (0, 0) with the visible size and anchor
// (0, 0), so item positions are in its parent's space.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    Menu() = default;
    bool init() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItem* itemAt(Touch* touch);
    void finishPress(bool activate);

    Retained<EventListenerTouchOneByOne> listener_;  // registered while in the running scene
    Retained<MenuItem> pressed_;                     // the item under the tracked touch, if any
    int trackedTouch_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
