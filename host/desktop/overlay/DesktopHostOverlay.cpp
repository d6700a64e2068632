/*
 * Draws the desktop host's banner, interstitial, video and store notice as nodes over the running
 * scene. init() builds all of them once, hidden and mostly without a real size; update() then
 * polls the host and the video plug-in each frame and sets visibility, size, position and text
 * from what they report, so nothing has to notify the overlay of a change. A touch listener blocks
 * the game while a card is up, and shake() moves the parent scene itself. attachTo() has to carry
 * the node from scene to scene, because the countdown of a video runs from update().
 */
#include "host/desktop/overlay/DesktopHostOverlay.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr float kBannerHeight = 100;   // points
constexpr float kNarrowBannerWidth = 480;
// Added once for each pending vibration, so several in a row make one longer shake.
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeAmplitude = 12;  // points
constexpr float kCardWidth = 500, kCardHeight = 560;

// The game's house colours.
const engine::Color4F kInk{0x3A / 255.0f, 0x2E / 255.0f, 0x5A / 255.0f, 1};
const engine::Color4F kCream{1, 0xFD / 255.0f, 0xF5 / 255.0f, 1};
const engine::Color4F kSky{0xCD / 255.0f, 0xEB / 255.0f, 1, 1};
const engine::Color4F kMint{0xBF / 255.0f, 0xF3 / 255.0f, 0xE6 / 255.0f, 1};
const engine::Color4F kGold{1, 0xD2 / 255.0f, 0x3F / 255.0f, 1};
const engine::Color4F kGoldEdge{0xD9 / 255.0f, 0x9A / 255.0f, 0, 1};
const engine::Color4F kPink{1, 0x8F / 255.0f, 0xA3 / 255.0f, 1};
const engine::Color3B kInkText{0x3A, 0x2E, 0x5A};

// What the stand-ins say, in the player's language.
struct Words {
    const char* banner;
    const char* ad;
    const char* breakTitle;
    const char* breakHint;
    const char* videoTitle;
    const char* store;
    const char* installed;
};
const Words kEnglish{"Smile Studio: more happy games!", "Ad", "Time for a little break!", "Tap to go on",
                     "Watch to the end for gold!", "Store", "installed"};
const Words kChinese{"微笑工作室：更多快乐游戏！", "广告", "休息一下吧！", "点一下继续", "看完就能拿金币！", "应用商店",
                     "已安装"};

// Adds a named label to `parent`. layoutBanner() finds the banner's labels by these names, so a
// renamed one would no longer be placed. Returns null when the label can't be made, so whoever
// keeps the pointer must test it.
engine::LabelTTF* addLabel(engine::Node* parent, const char* name, const std::string& text, float size,
                           const engine::Color3B& colour, const engine::Vec2& at, float lineWidth = 0) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, size, lineWidth, engine::TextAlignment::Center);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(colour);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// A smiling cartoon tooth centred on `c`, `s` points tall: what the game's cards show.
void drawHappyTooth(engine::DrawNode* draw, const engine::Vec2& c, float s) {
    const float w = s * 0.8f;
    // `side` mirrors one outline to the left and right. The roots' upper edge at -0.05 s lies
    // inside the crown, which reaches down to -0.2 s and is drawn after them, so the joint is
    // hidden.
    for (int side : {-1, 1}) {  // the roots, under the crown
        const engine::Vec2 root[] = {{c.x + side * w * 0.44f, c.y - s * 0.05f}, {c.x + side * w * 0.3f, c.y - s * 0.42f},
                                     {c.x + side * w * 0.1f, c.y - s * 0.42f}, {c.x + side * w * 0.02f, c.y - s * 0.05f}};
        draw->drawPolygon(root, 4, kCream, 4, kInk);
    }
    draw->drawRoundedRect({c.x - w / 2, c.y - s * 0.2f, w, s * 0.62f}, s * 0.22f, kCream, 4, kInk);
    for (int side : {-1, 1}) {
        draw->drawDot({c.x + side * w * 0.2f, c.y + s * 0.22f}, s * 0.07f, kInk);
        draw->drawDot({c.x + side * w * 0.2f + s * 0.02f, c.y + s * 0.24f}, s * 0.022f, {1, 1, 1, 1});
        draw->drawDot({c.x + side * w * 0.34f, c.y + s * 0.08f}, s * 0.05f, {kPink.r, kPink.g, kPink.b, 0.7f});
    }
    // Six chords of 24 degrees run from 200 to 344 degrees, the lower part of a circle of radius
    // 0.16 s, which makes the mouth curve upwards at both ends.
    for (int k = 0; k < 6; ++k) {  // the smile
        const float a0 = engine::degreesToRadians(200 + 24.0f * k), a1 = engine::degreesToRadians(224 + 24.0f * k);
        const float r = s * 0.16f;
        draw->drawSegment({c.x + r * std::cos(a0), c.y + s * 0.1f + r * std::sin(a0)},
                          {c.x + r * std::cos(a1), c.y + s * 0.1f + r * std::sin(a1)}, 3, kInk);
    }
}

void drawSparkle(engine::DrawNode* draw, const engine::Vec2& c, float r, const engine::Color4F& colour) {
    std::vector<engine::Vec2> star;
    // Eight corners, 45 degrees apart from straight up, alternate between r and 0.3 r, which gives
    // a star with four points.
    for (int k = 0; k < 8; ++k) {
        const float angle = engine::degreesToRadians(90 + 45.0f * k);
        const float radius = k % 2 == 0 ? r : r * 0.3f;
        star.push_back(c + engine::Vec2(std::cos(angle), std::sin(angle)) * radius);
    }
    draw->drawPolygon(star.data(), star.size(), colour, 0, colour);
}

}  // namespace

DesktopHostOverlay::DesktopHostOverlay(DesktopHost& host, DesktopVideoPlugin& videos)
    : host_(host), videos_(videos) {}

DesktopHostOverlay* DesktopHostOverlay::create(DesktopHost& host, DesktopVideoPlugin& videos) {
    return createWith(new DesktopHostOverlay(host, videos));
}

// A full-window dimmer holding a centred card of the game's style, origin at the card's centre.
engine::LayerColor* DesktopHostOverlay::makeCardLayer(const engine::Color4F& fill, engine::Node** card) {
    // Black at 178 of 255, about 70 percent. The 1 by 1 size is a placeholder, as update() fits
    // the layer to the window every frame.
    engine::LayerColor* layer = engine::LayerColor::create({0, 0, 0, 178}, 1, 1);
    if (!layer)
        return nullptr;
    layer->setCascadeOpacityEnabled(false);  // the dimming only; the card itself is solid
    layer->setVisible(false);
    engine::DrawNode* face = engine::DrawNode::create();
    face->setName("Card");
    // The shadow, 5 points right and 6 down, goes first so that the card covers all but its edge.
    face->drawRoundedRect({-kCardWidth / 2 + 5, -kCardHeight / 2 - 6, kCardWidth, kCardHeight}, 28, {0, 0, 0, 0.3f}, 0,
                          {0, 0, 0, 0});
    face->drawRoundedRect({-kCardWidth / 2, -kCardHeight / 2, kCardWidth, kCardHeight}, 28, fill, 4, kInk);
    layer->addChild(face);
    addChild(layer);
    *card = face;
    return layer;
}

bool DesktopHostOverlay::init() {
    if (!Node::init())
        return false;
    // Only the exact code "zh" selects Chinese; every other language gets English.
    const Words& words = engine::Device::deviceLanguageCode() == "zh" ? kChinese : kEnglish;

    // The banner: a house strip of the studio, as a phone's ad network would show one.
    banner_ = engine::LayerColor::create({0xFF, 0xF4, 0xD6, 255}, 1, 1);
    interstitial_ = makeCardLayer(kSky, &interstitialCard_);
    video_ = makeCardLayer(kMint, &videoCard_);
    // The stand-in store page: a strip across the middle for a moment; it takes no touches.
    storeNotice_ = engine::LayerColor::create({30, 30, 40, 220}, 1, 1);
    // Tested before the cards are used below: when makeCardLayer() returns null it has not set the
    // card pointer either.
    if (!banner_ || !interstitial_ || !video_ || !storeNotice_)
        return false;
    storeNotice_->setVisible(false);
    addChild(storeNotice_);
    storeNoticeLabel_ = addLabel(storeNotice_, "Caption", "", 26, {0xFF, 0xFF, 0xFF}, {0, 0});
    store_ = words.store;
    installed_ = words.installed;
    banner_->setVisible(false);
    addChild(banner_);
    bannerArt_ = engine::DrawNode::create();
    banner_->addChild(bannerArt_);
    // Both banner labels start at the origin, and layoutBanner() moves them to their places every
    // frame.
    addLabel(banner_, "Caption", words.banner, 26, kInkText, {0, 0});
    addLabel(banner_, "Tag", words.ad, 16, {0xFF, 0xFF, 0xFF}, {0, 0});

    // The interstitial: a short cartoon card that a tap closes.
    auto* art = static_cast<engine::DrawNode*>(interstitialCard_);
    drawHappyTooth(art, {0, 20}, 230);
    drawSparkle(art, {-170, 120}, 26, kGold);
    drawSparkle(art, {165, 60}, 20, {1, 1, 1, 1});
    drawSparkle(art, {140, 170}, 14, kGold);
    // The box spans x -230 to -166 and y 224 to 260, and the label below stands at its middle,
    // (-198, 242). The box and label offsets have to change together, here and on the video card.
    art->drawRoundedRect({-kCardWidth / 2 + 20, kCardHeight / 2 - 56, 64, 36}, 12, kInk, 0, kInk);
    addLabel(interstitialCard_, "Tag", words.ad, 18, {0xFF, 0xFF, 0xFF}, {-kCardWidth / 2 + 52, kCardHeight / 2 - 38});
    addLabel(interstitialCard_, "Title", words.breakTitle, 38, kInkText, {0, kCardHeight / 2 - 100}, kCardWidth - 60);
    addLabel(interstitialCard_, "Hint", words.breakHint, 30, kInkText, {0, -kCardHeight / 2 + 60});

    // The rewarded video: the same card with a countdown coin.
    art = static_cast<engine::DrawNode*>(videoCard_);
    drawHappyTooth(art, {-70, 0}, 200);
    // The wider dot first leaves an 8 point rim around the gold one. The countdown label is placed
    // at the same point, (140, -10).
    art->drawDot({140, -10}, 74, kGoldEdge);
    art->drawDot({140, -10}, 66, kGold);
    drawSparkle(art, {190, 80}, 18, {1, 1, 1, 1});
    art->drawRoundedRect({-kCardWidth / 2 + 20, kCardHeight / 2 - 56, 64, 36}, 12, kInk, 0, kInk);
    addLabel(videoCard_, "Tag", words.ad, 18, {0xFF, 0xFF, 0xFF}, {-kCardWidth / 2 + 52, kCardHeight / 2 - 38});
    addLabel(videoCard_, "Title", words.videoTitle, 36, kInkText, {0, kCardHeight / 2 - 110}, kCardWidth - 60);
    // Empty until update() writes the seconds left.
    videoLabel_ = addLabel(videoCard_, "Caption", "", 64, {0xFF, 0xFF, 0xFF}, {140, -10});
    if (videoLabel_)
        videoLabel_->enableOutline({0x6B, 0x3F, 0x00, 255}, 3);

    // While a card covers the window it takes every touch, as the real ones do.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Claims a touch only while a card is up; at other times false lets it go on to the game.
    touches->onTouchBegan = [this](engine::Touch*) {
        return host_.isInterstitialShown() ||
               videos_.getPlaying() != DesktopVideoPlugin::Network::None;
    };
    // Also runs for touches claimed during a video, but it does nothing to videos_, so a tap does
    // not cut the countdown short.
    touches->onTouchEnded = [this](engine::Touch*) { host_.closeInterstitial(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches, this);
    scheduleUpdate();
    return true;
}

// A null scene leaves the overlay where it is.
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
    if (bannerDrawnFor_ != position) {
        // A gold coin with a smile at the left, the words, a small ad tag at the right.
        bannerArt_->clear();
        // The gold edge lies on the side facing the game: y 0 to 4 for a banner at the top, y 96
        // to 100 for one at the bottom.
        bannerArt_->drawSolidRect({0, position == 1 ? 0.0f : kBannerHeight - 4}, {width, position == 1 ? 4.0f : kBannerHeight},
                                  kGoldEdge);
        bannerArt_->drawDot({52, kBannerHeight / 2}, 34, kGoldEdge);
        bannerArt_->drawDot({52, kBannerHeight / 2}, 29, kGold);
        drawHappyTooth(bannerArt_, {52, kBannerHeight / 2}, 40);
        // Spans width - 62 to width - 14, so its middle is width - 38, where the tag label is put
        // below.
        bannerArt_->drawRoundedRect({width - 62, kBannerHeight / 2 - 15, 48, 30}, 10, kInk, 0, kInk);
        bannerDrawnFor_ = position;
    }
    banner_->setContentSize({width, kBannerHeight});
    banner_->setPosition(origin.x, y);
    if (Node* caption = banner_->getChildByName("Caption")) {
        // Between the coin and the tag, set smaller when the words are longer than that.
        const float left = 96, right = width - 72;
        const float textWidth = caption->getContentSize().width;
        caption->setScale(textWidth > 0 ? std::min(1.0f, (right - left) / textWidth) : 1.0f);
        caption->setPosition((left + right) / 2, kBannerHeight / 2);
    }
    if (Node* tag = banner_->getChildByName("Tag"))
        tag->setPosition(width - 38, kBannerHeight / 2);
}

void DesktopHostOverlay::shake(float dt) {
    // Taken before the early return, so the shake time is collected even on a frame that moves
    // nothing. Two pending shakes add 0.8 s.
    shakeLeft_ += kShakeSeconds * static_cast<float>(host_.takePendingShakes());
    Node* scene = getParent();
    if (!scene || shakeLeft_ <= 0)
        return;
    // Stopping at exactly 0 gives one last frame with offset 0, which puts the scene back; after
    // that the return above leaves its position alone. Anything else that set the scene's position
    // would be overwritten during a shake.
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    // 60 radians a second is about 9.5 swings, so a single shake of 0.4 s makes nearly four.
    const float offset = shakeLeft_ > 0 ? kShakeAmplitude * std::sin(shakeLeft_ * 60) : 0;
    scene->setPosition(offset, 0);
}

void DesktopHostOverlay::update(float dt) {
    // Comes first so that everything below shows this frame's state: a video that runs out here is
    // already hidden in the same frame. Listener events are delivered inside this call too.
    videos_.step(dt);
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const auto fill = [&](engine::LayerColor* layer, Node* card) {
        layer->setContentSize(visible);
        layer->setPosition(origin);
        // The card keeps its size on every shape; a screen too short for it gets it smaller.
        card->setPosition(visible.width / 2, visible.height / 2);
        // Keeps 20 points free above and below. A height of 600 or more shows the card at full
        // size; at 480 the scale is 440 / 560, about 0.79.
        card->setScale(std::min(1.0f, (visible.height - 40) / kCardHeight));
    };

    banner_->setVisible(host_.isBannerShown());
    // Done for a hidden banner as well, so it is in place on the frame it appears.
    layoutBanner();
    interstitial_->setVisible(host_.isInterstitialShown());
    fill(interstitial_, interstitialCard_);
    const bool playing = videos_.getPlaying() != DesktopVideoPlugin::Network::None;
    video_->setVisible(playing);
    fill(video_, videoCard_);
    if (playing && videoLabel_) {
        // Rounded up, so 4.2 s reads 5 and the last second reads 1. Zero is not shown, because
        // step() ends the video once the time reaches it.
        const std::string text = std::to_string(static_cast<int>(std::ceil(videos_.getSecondsLeft())));
        // Compared first, so the label is set about once a second and not every frame.
        if (videoLabel_->getString() != text)
            videoLabel_->setString(text);
    }
    host_.stepStoreNotice(dt);
    storeNotice_->setVisible(host_.getStoreNoticeSeconds() > 0);
    storeNotice_->setContentSize({visible.width, 120});
    // Half of the strip's 120 points lies below the window's middle, and the label at y 60 is
    // centred in it.
    storeNotice_->setPosition(origin.x, origin.y + visible.height / 2 - 60);
    if (storeNoticeLabel_) {
        storeNoticeLabel_->setPosition(visible.width / 2, 60);
        const std::string text = std::string(store_) + ": " + host_.getStoreNotice() + "\n" + installed_;
        // The text is left as it was while the strip is hidden.
        if (host_.getStoreNoticeSeconds() > 0 && storeNoticeLabel_->getString() != text)
            storeNoticeLabel_->setString(text);
    }
    shake(dt);
}

}  // namespace host
