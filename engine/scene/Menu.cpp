/*
 * Turns touches into presses of menu items and shows each item's state by switching between its
 * sprites. A touch claimed in onTouchBegan sets trackedTouch_ and pressed_, moves change pressed_
 * to whatever item is under the finger, and finishPress ends the press, with or without running
 * the callback. The listener is made on entering the scene and dropped by cleanup(), while leaving
 * the scene without cleanup keeps it for the next entry.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"

namespace engine {

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    Retained<MenuItem> keep(this);  // the callback may remove the item, or the whole menu
    // Calls a copy, because the callback may call setCallback on this item and so destroy the
    // function object while it runs.
    Callback callback = callback_;
    callback(this);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    Sprite* normal = Sprite::create(normalImage);
    if (!normal)
        return nullptr;  // Sprite logged the file
    // Only the normal image is required. If one of the others fails to load, its slot stays empty
    // and showCurrentImage falls back to the normal sprite.
    Sprite* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Sprite* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return createWithSprites(normal, selected, disabled, std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame, Callback callback) {
    Sprite* normal = Sprite::createWithSpriteFrameName(normalFrame);
    if (!normal)
        return nullptr;
    Sprite* selected = selectedFrame.empty() ? nullptr : Sprite::createWithSpriteFrameName(selectedFrame);
    Sprite* disabled = disabledFrame.empty() ? nullptr : Sprite::createWithSpriteFrameName(disabledFrame);
    return createWithSprites(normal, selected, disabled, std::move(callback));
}

MenuItemImage* MenuItemImage::createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    if (!normal) {
        log("MenuItemImage: no normal image");
        return nullptr;
    }
    auto* item = new MenuItemImage();
    item->autorelease();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

// Swaps the sprite in one slot, both as a child and as a reference. The same sprite again is a
// no-op, which avoids taking it out and adding it back. A new image must not have a parent yet, or
// addChild refuses it. With anchor and position at zero, the sprite's lower left corner meets the
// item's.
void MenuItemImage::replaceImage(Retained<Sprite>& slot, Sprite* image) {
    if (slot.get() == image)
        return;
    if (slot)
        removeChild(slot.get());
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    showCurrentImage();
}

void MenuItemImage::setNormalImage(Sprite* image) {
    if (!image)
        return;
    // Only the normal image sets the content size, so the area that reacts to touch stays the same
    // when another picture shows.
    replaceImage(normal_, image);
    setContentSize(image->getContentSize());
}

void MenuItemImage::setSelectedImage(Sprite* image) { replaceImage(selected_, image); }

void MenuItemImage::setDisabledImage(Sprite* image) { replaceImage(disabled_, image); }

void MenuItemImage::selected() {
    MenuItem::selected();
    showCurrentImage();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showCurrentImage();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrentImage();
}

// Disabled comes before selected: a disabled item without a disabled image shows the normal one,
// even while selected. The slots without the chosen sprite are hidden, so one picture shows at a
// time.
void MenuItemImage::showCurrentImage() {
    Sprite* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    for (Sprite* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image)
            image->setVisible(image == shown);
    }
}

Menu* Menu::create() { return createWith(new Menu()); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    if (!menu)
        return nullptr;
    for (MenuItem* item : items) {
        if (item)
            menu->addChild(item);
    }
    return menu;
}

bool Menu::init() {
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

// Disabling in the middle of a press unselects the item and drops the press without running its
// callback.
void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        finishPress(false);
}

void Menu::onEnter() {
    Node::onEnter();
    // A menu that left the scene without cleanup still has its listener, paused by Node::onExit
    // and resumed by Node::onEnter above; registering another would handle each touch twice.
    if (listener_)
        return;
    // Registered here rather than at creation, so a menu cleaned up and added again still works.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
    // Without this, a menu taken out during a press would come back with its item still selected
    // and trackedTouch_ still set, and onTouchBegan would then refuse every touch.
    finishPress(false);
    Node::onExit();
}

void Menu::cleanup() {
    Node::cleanup();  // removes the listener from the dispatcher
    // Clearing the pointer is what lets the next onEnter register a new listener.
    listener_.reset();
}

// Finds the front-most item that can be pressed. The children are sorted in drawing order, so the
// walk runs from the last one back. The touch is converted to the menu's space because an item's
// bounding box is in its parent's space. Children that are not menu items are skipped.
MenuItem* Menu::itemAt(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    sortAllChildren();
    const RetainVector<Node>& children = getChildren();
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is tracked. isVisibleInTree also covers hidden
    // ancestors, which the item's own isVisible in itemAt does not.
    if (trackedTouch_ != -1 || !enabled_ || !isVisibleInTree())
        return false;
    MenuItem* item = itemAt(touch);
    if (!item)
        return false;
    trackedTouch_ = touch->getId();
    pressed_ = item;
    item->selected();
    return true;
}

// Sliding off an item leaves pressed_ null but keeps the touch tracked, so sliding back, or onto
// another item, selects again.
void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemAt(touch);
    if (item == pressed_.get())
        return;
    if (pressed_)
        pressed_->unselected();
    pressed_ = item;
    if (item)
        item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    onTouchMoved(touch);  // the item under the finger at release is the one pressed
    finishPress(true);
}

void Menu::onTouchCancelled(Touch*) { finishPress(false); }

void Menu::finishPress(bool activate) {
    // The state is cleared before the callback runs, since the callback may remove the menu:
    // onExit then calls finishPress again, which finds no item and returns. The local reference
    // keeps the item alive, and no member is touched after activate().
    Retained<MenuItem> item = pressed_;
    pressed_.reset();
    trackedTouch_ = -1;
    if (!item)
        return;
    item->unselected();
    if (activate)
        item->activate();
}

}  // namespace engine
