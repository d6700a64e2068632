#pragma once

#include "engine/base/Geometry.h"
#include "game/ui/BaseLayer.h"

#include <string>

namespace engine {
class Sprite;
}

// The full-screen house advertisement: the picture over a dark veil, popped in, with a close
// button at the top-right corner; it closes itself after 5 s. A touch on the picture opens its
// link and closes it; the close button and the back key close it. Every touch stops here, and
// as the newest layer it takes the back key, so nothing beneath reacts. Main thread only.
class VyAdsFullScreenView : public BaseLayer {
public:
    static constexpr float kShowSeconds = 5.0f;
    static constexpr std::uint8_t kVeilAlpha = 166;

    // nullptr (logged) when the picture cannot be read or is too narrow to show: its shorter
    // side must be at least 0.4 of the longer.
    static VyAdsFullScreenView* create(const std::string& imagePath, const std::string& clickURL);
    static bool hasShowableShape(int pixelsWide, int pixelsHigh);

    void backKeyPressed() override;
    void close();
    bool isClosing() const { return closing_; }
    engine::Sprite* getImage() const { return image_; }
    engine::Sprite* getCloseButton() const { return closeButton_; }
    float getFitScale() const { return fitScale_; }

protected:
    VyAdsFullScreenView() = default;
    friend class BaseLayer;
    void onCreate(void* param) override;

private:
    bool build(const std::string& imagePath, const std::string& clickURL);
    bool onTouchBegan(const engine::Vec2& location);

    std::string clickURL_;
    engine::Sprite* image_ = nullptr;        // link: our child
    engine::Sprite* closeButton_ = nullptr;  // link: our child
    float fitScale_ = 1.0f;
    bool built_ = false;
    bool closing_ = false;
};
