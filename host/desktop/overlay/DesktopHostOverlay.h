#pragma once

#include "engine/scene/Node.h"

namespace engine {
class DrawNode;
class LabelTTF;
class LayerColor;
class Scene;
}  // namespace engine

namespace host {

class DesktopHost;
class DesktopVideoPlugin;

// Shows on top of the running scene what the desktop host was asked, drawn as a phone's would
// look, in the player's language: the platform banner as a house strip of the studio at its
// position, the interstitial as a short cartoon card over the dimmed window that a tap closes,
// a playing video as the same card with a countdown coin, and a vibration as a short shake. It also
// steps the simulated video networks every frame, so videos play only while it is attached.
// Main thread only.
class DesktopHostOverlay : public engine::Node {
public:
    static constexpr int kZOrder = 1000000;  // above every overlay the game adds

    // Both are kept alive by the program for as long as the overlay.
    static DesktopHostOverlay* create(DesktopHost& host, DesktopVideoPlugin& videos);

    // Puts the overlay on `scene` above everything, moving it there from another scene; does
    // nothing when it is already there, so the program may call it every frame.
    void attachTo(engine::Scene* scene);

    void update(float dt) override;

protected:
    DesktopHostOverlay(DesktopHost& host, DesktopVideoPlugin& videos);
    bool init() override;

private:
    engine::LayerColor* makeCardLayer(const engine::Color4F& fill, engine::Node** card);
    void layoutBanner();
    void shake(float dt);

    DesktopHost& host_;
    DesktopVideoPlugin& videos_;
    // Children of this node, which owns them.
    engine::LayerColor* banner_ = nullptr;
    engine::LayerColor* interstitial_ = nullptr;
    engine::LayerColor* video_ = nullptr;
    engine::Node* interstitialCard_ = nullptr;
    engine::Node* videoCard_ = nullptr;
    engine::DrawNode* bannerArt_ = nullptr;
    int bannerDrawnFor_ = -1;  // the banner position its art was drawn for
    engine::LabelTTF* videoLabel_ = nullptr;
    engine::LayerColor* storeNotice_ = nullptr;  // a store page opened: shown 2 s, no touches
    engine::LabelTTF* storeNoticeLabel_ = nullptr;
    const char* store_ = "";      // the store strip's words in the player's language
    const char* installed_ = "";
    float shakeLeft_ = 0;  // seconds
};

}  // namespace host
