/*
 * Shows a clickable banner picture from the writable directory and keeps it at a chosen place on
 * the screen. A new advertisement is at first just recorded; a later update call loads the file,
 * swaps the sprite and places the layer again, so a failed load stays pending for the next call.
 * Touch listening starts when the layer enters a scene, follows the layer's visibility and ends
 * with its clean-up. A touch within the sprite opens the current link without claiming the touch.
 */
#include "game/services/VyAdsView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"

namespace {

// The standard banner: what the layer is placed by before a picture arrives.
constexpr float kBannerWidth = 480.0f;
constexpr float kBannerHeight = 80.0f;

}  // namespace

VyAdsView* VyAdsView::create() {
    auto* view = new VyAdsView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool VyAdsView::init() {
    if (!engine::Layer::init())
        return false;
    setName("VyAdsView");
    return true;
}

// The link takes effect at once, even for the same picture. A repeated file name leaves
// needsRefresh_ alone, so a load still pending stays pending.
void VyAdsView::refreshAdView(const std::string& clickURL, const std::string& fileName) {
    clickURL_ = clickURL;
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    needsRefresh_ = true;
}

void VyAdsView::onUpdateAdView() {
    if (!needsRefresh_)
        return;
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + fileName_;
    engine::Sprite* sprite = engine::Sprite::create(path);
    if (!sprite) {
        // Tried again every second, as the picture may still arrive; said once.
        if (failedFile_ != fileName_)
            engine::log("VyAdsView: cannot show %s", fileName_.c_str());
        failedFile_ = fileName_;
        return;
    }
    // The old picture goes only now that its replacement has loaded; until then it stays up.
    if (sprite_)
        sprite_->removeFromParentAndCleanup(true);
    sprite_ = sprite;
    addChild(sprite_);  // centred on the layer's origin, so the layer's position is its centre
    placeByMode();
    needsRefresh_ = false;
    failedFile_.clear();
}

void VyAdsView::setPosMode(int mode) {
    posMode_ = mode;
    placeByMode();
}

engine::Size VyAdsView::getBannerSize() const {
    if (!sprite_)
        return {kBannerWidth, kBannerHeight};
    const engine::Size size = sprite_->getContentSize();
    return {size.width * sprite_->getScaleX(), size.height * sprite_->getScaleY()};
}

void VyAdsView::placeByMode() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size window = director->getVisibleSize();
    const engine::Size banner = getBannerSize();
    // The layer's position is the banner's centre, hence the half sizes. A 480 x 80 banner in a
    // 960 x 640 window gives left 240, right 720, bottom 40 and top 600.
    const float left = banner.width / 2, right = window.width - banner.width / 2;
    const float bottom = banner.height / 2, top = window.height - banner.height / 2;
    const float middle = window.width / 2;
    engine::Vec2 centre;
    switch (posMode_) {
    case 1: centre = {middle, top}; break;
    case 2: centre = {middle, bottom}; break;
    case 3: centre = {left, top}; break;
    case 4: centre = {right, top}; break;
    case 5: centre = {left, bottom}; break;
    case 6: centre = {right, bottom}; break;
    default: return;  // mode 0: where the caller put it
    }
    setPosition(origin + centre);
}

void VyAdsView::setVisible(bool visible) {
    engine::Layer::setVisible(visible);
    // There is no listener before the first onEnter; listen() then takes up the visibility set by
    // that time.
    if (listener_)
        listener_->setEnabled(visible);
}

void VyAdsView::onEnter() {
    engine::Layer::onEnter();
    listen();
}

void VyAdsView::cleanup() {
    engine::Layer::cleanup();
    listener_.reset();  // the clean-up took it off the dispatcher; a new parent gets a new one
}

void VyAdsView::listen() {
    // onEnter can run again without a clean-up in between, and a second listener would open the
    // link twice for one touch.
    if (listener_)
        return;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch) {
        onTouchBegan(touch->getLocation());
        return false;  // never claimed: the screen below gets the touch as well
    };
    listener->setEnabled(isVisible());
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener_ = listener;
}

bool VyAdsView::onTouchBegan(const engine::Vec2& location) {
    if (!sprite_ || !isVisible() || clickURL_.empty())
        return false;
    // Measured on the sprite, since the layer's own origin lies at the picture's centre.
    const engine::Vec2 local = sprite_->convertToNodeSpace(location);
    const engine::Size size = sprite_->getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height)
        return false;
    GameApp::getInstance()->openURL(clickURL_);
    return true;
}
