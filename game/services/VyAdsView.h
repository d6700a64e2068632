#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/scene/Scene.h"

#include <string>

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

// The house banner: one picture from the writable directory, placed by a position mode. A tap
// on the picture opens its click link and still reaches the screen below. The layer outlives
// the screens it is put under: after a screen switch cleaned it up it works again under the
// next parent. Main thread only.
class VyAdsView : public engine::Layer {
public:
    static VyAdsView* create();

    // Keeps the link; a file name other than the one shown is picked up on the next update.
    void refreshAdView(const std::string& clickURL, const std::string& fileName);
    // Once a second: a changed picture replaces the sprite and the layer is placed again.
    void onUpdateAdView();

    // 0 where it was put, 1 top centre, 2 bottom centre, 3 top left, 4 top right, 5 bottom
    // left, 6 bottom right; positions are the banner's centre in the window.
    void setPosMode(int mode);
    int getPosMode() const { return posMode_; }
    void placeByMode();
    // The picture's size, or the standard banner size before there is one.
    engine::Size getBannerSize() const;

    void setVisible(bool visible) override;
    void onEnter() override;
    void cleanup() override;

    const std::string& getClickURL() const { return clickURL_; }
    const std::string& getFileName() const { return fileName_; }
    bool needsRefresh() const { return needsRefresh_; }
    engine::Sprite* getBannerSprite() const { return sprite_; }

protected:
    VyAdsView() = default;
    bool init() override;

private:
    void listen();
    bool onTouchBegan(const engine::Vec2& location);

    std::string clickURL_;
    std::string fileName_;
    bool needsRefresh_ = false;
    int posMode_ = 0;
    engine::Sprite* sprite_ = nullptr;  // link: our child
    // Registered with the dispatcher while we are in a scene; a clean-up drops it.
    engine::Retained<engine::EventListenerTouchOneByOne> listener_;
    std::string failedFile_;  // logged once, not every second
};
