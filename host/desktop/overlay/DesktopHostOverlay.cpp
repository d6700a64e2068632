#include "host/desktop/overlay/DesktopHostOverlay.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {
namespace {

constexpr float kBannerHeight = 100;   // points
constexpr float kNarrowBannerWidth = 480;
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeAmplitude = 12;  // points

}  // namespace

DesktopHostOverlay::DesktopHostOverlay(DesktopHost& host, DesktopVideoPlugin& videos)
    : host_(host), videos_(videos) {}

DesktopHostOverlay* DesktopHostOverlay::create(DesktopHost& host, DesktopVideoPlugin& videos) {
    return createWith(new DesktopHostOverlay(host, videos));
}

engine::LayerColor* DesktopHostOverlay::makeCard(const engine::Color4B& color, const char* text,
                                                 float fontSize, engine::LabelTTF** label) {
    engine::LayerColor* card = engine::LayerColor::create(color, 1, 1);
    if (!card)
        return nullptr;
    card->setVisible(false);
    if (engine::LabelTTF* caption =
            engine::LabelTTF::create(text, fontSize, 0, engine::TextAlignment::Center)) {
        caption->setName("Caption");
        card->addChild(caption);
        if (label)
            *label = caption;
    }
    addChild(card);
    return card;
}

bool DesktopHostOverlay::init() {
    if (!Node::init())
        return false;
    banner_ = makeCard({40, 90, 160, 235}, "Banner advertisement", 28, nullptr);
    interstitial_ = makeCard({20, 20, 30, 235}, "Interstitial advertisement\n\nTap to close", 40,
                             nullptr);
    video_ = makeCard({0, 0, 0, 245}, "Rewarded video", 44, &videoLabel_);
    storeNotice_ = makeCard({30, 30, 40, 220}, "Store page", 26, &storeNoticeLabel_);
    if (!banner_ || !interstitial_ || !video_ || !storeNotice_)
        return false;

    // While a card covers the window it takes every touch, as the real ones do.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch*) {
        return host_.isInterstitialShown() ||
               videos_.getPlaying() != DesktopVideoPlugin::Network::None;
    };
    touches->onTouchEnded = [this](engine::Touch*) { host_.closeInterstitial(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches, this);
    scheduleUpdate();
    return true;
}

void DesktopHostOverlay::attachTo(engine::Scene* scene) {
    if (!scene || getParent() == scene)
        return;
    retain();  // across the move, and without cleanup so the update and listener survive
    if (getParent())
        removeFromParentAndCleanup(false);
    scene->addChild(this, kZOrder);
    release();
}

void DesktopHostOverlay::layoutBanner() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The host's positions: 1 top, 2 bottom left, anything else bottom, across the window.
    const int position = host_.getBannerPosition();
    const float width = position == 2 ? kNarrowBannerWidth : visible.width;
    const float y = position == 1 ? origin.y + visible.height - kBannerHeight : origin.y;
    banner_->setContentSize({width, kBannerHeight});
    banner_->setPosition(origin.x, y);
}

void DesktopHostOverlay::shake(float dt) {
    shakeLeft_ += kShakeSeconds * static_cast<float>(host_.takePendingShakes());
    Node* scene = getParent();
    if (!scene || shakeLeft_ <= 0)
        return;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    const float offset = shakeLeft_ > 0 ? kShakeAmplitude * std::sin(shakeLeft_ * 60) : 0;
    scene->setPosition(offset, 0);
}

void DesktopHostOverlay::update(float dt) {
    videos_.step(dt);
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const auto fill = [&](engine::LayerColor* card) {
        card->setContentSize(visible);
        card->setPosition(origin);
    };

    banner_->setVisible(host_.isBannerShown());
    layoutBanner();
    interstitial_->setVisible(host_.isInterstitialShown());
    fill(interstitial_);
    const bool playing = videos_.getPlaying() != DesktopVideoPlugin::Network::None;
    video_->setVisible(playing);
    fill(video_);
    if (playing && videoLabel_) {
        char text[64];
        std::snprintf(text, sizeof text, "Rewarded video\n\n%d",
                      static_cast<int>(std::ceil(videos_.getSecondsLeft())));
        if (videoLabel_->getString() != text)
            videoLabel_->setString(text);
    }
    // The stand-in store: a strip across the middle for a moment; it takes no touches.
    host_.stepStoreNotice(dt);
    storeNotice_->setVisible(host_.getStoreNoticeSeconds() > 0);
    storeNotice_->setContentSize({visible.width, 120});
    storeNotice_->setPosition(origin.x, origin.y + visible.height / 2 - 60);
    if (storeNoticeLabel_ && host_.getStoreNoticeSeconds() > 0) {
        const std::string text = "Store: " + host_.getStoreNotice() + "\ninstalled";
        if (storeNoticeLabel_->getString() != text)
            storeNoticeLabel_->setString(text);
    }
    for (engine::LayerColor* card : {banner_, interstitial_, video_, storeNotice_})
        if (Node* caption = card->getChildByName("Caption"))
            caption->setPosition(card->getContentSize().width / 2, card->getContentSize().height / 2);
    shake(dt);
}

}  // namespace host
