/*
 * Builds and runs a modal picture advertisement fitted to the visible area. The creation call
 * packs its strings into one struct, which the creation hook unpacks and hands to the build step;
 * a flag set from that step's result tells creation whether to return the layer or discard it.
 * Building loads the texture, checks its shape, stacks veil, picture and button, then starts the
 * touch listener and the timeout. A touch on the picture or button, the back key and the timeout
 * end in the same closing routine, which shrinks the picture and then removes the layer.
 */
#include "game/services/VyAdsFullScreenView.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"

namespace {

// Carries both strings through the single void pointer of onCreate. It lives on create's stack, so
// the pointer must not be kept after onCreate.
struct Arguments {
    std::string imagePath;
    std::string clickURL;
};

constexpr const char* kCloseImage = "VyAdsCloseBtn.png";
constexpr const char* kClosePressedImage = "VyAdsCloseBtn_on.png";

// The test runs in the node's own space, so position and scale are accounted for and the unscaled
// content size is the right bound; the edges count as inside.
bool contains(const engine::Node* node, const engine::Vec2& world) {
    const engine::Vec2 local = node->convertToNodeSpace(world);
    const engine::Size size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

}  // namespace

bool VyAdsFullScreenView::hasShowableShape(int pixelsWide, int pixelsHigh) {
    // The wider type keeps the products below from overflowing. 400 x 1000 gives 4000 >= 4000 and
    // passes, 399 x 1000 gives 3990 and fails; a zero side fails first.
    const long long shorter = std::min(pixelsWide, pixelsHigh), longer = std::max(pixelsWide, pixelsHigh);
    return shorter > 0 && shorter * 10 >= longer * 4;  // in integers, so 0.4 itself passes
}

VyAdsFullScreenView* VyAdsFullScreenView::create(const std::string& imagePath, const std::string& clickURL) {
    Arguments arguments{imagePath, clickURL};
    VyAdsFullScreenView* view = createLayer<VyAdsFullScreenView>(&arguments);
    if (view && !view->built_) {
        // Built but unusable: leave the layer list at once, as a removal would.
        view->cleanup();
        return nullptr;
    }
    return view;
}

void VyAdsFullScreenView::onCreate(void* param) {
    const auto* arguments = static_cast<const Arguments*>(param);
    built_ = arguments && build(arguments->imagePath, arguments->clickURL);
}

bool VyAdsFullScreenView::build(const std::string& imagePath, const std::string& clickURL) {
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(imagePath);
    if (!texture)
        return false;  // the cache logged why
    if (!hasShowableShape(texture->getPixelsWide(), texture->getPixelsHigh())) {
        engine::log("VyAdsFullScreenView: %s is %d x %d, too narrow to show", imagePath.c_str(),
                    texture->getPixelsWide(), texture->getPixelsHigh());
        return false;
    }
    clickURL_ = clickURL;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size window = director->getVisibleSize();

    engine::LayerColor* veil = engine::LayerColor::create({0, 0, 0, kVeilAlpha});
    veil->setPosition(origin);
    addChild(veil);

    image_ = engine::Sprite::createWithTexture(texture);
    if (!image_)
        return false;
    const engine::Size picture = texture->getContentSize();
    // By the height when the window is relatively wider than the picture, else by the width.
    const bool windowWider = window.width * picture.height > picture.width * window.height;
    // The smaller of the two ratios, so the whole picture fits. A 640 x 960 picture in a 960 x 640
    // window compares 921600 > 409600 and scales by 640 / 960, about 0.67.
    fitScale_ = windowWider ? window.height / picture.height : window.width / picture.width;
    image_->setPosition(origin + engine::Vec2(window.width / 2, window.height / 2));
    image_->setScale(0);
    addChild(image_);
    image_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, fitScale_ + 0.1f),
                                               engine::ScaleTo::create(0.05f, fitScale_)));

    closeButton_ = engine::Sprite::create(kCloseImage);
    // Without its image the button is left out, and the view still closes by picture touch, back
    // key or timeout.
    if (closeButton_) {
        const engine::Size button = closeButton_->getContentSize();
        closeButton_->setPosition(origin + engine::Vec2(window.width - button.width / 2, window.height - button.height / 2));
        addChild(closeButton_);
    }

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch->getLocation()); };
    listener->onTouchEnded = [this](engine::Touch* touch) {
        if (closeButton_ && contains(closeButton_, touch->getLocation()))
            close();
        else if (closeButton_)
            closeButton_->setTexture(kCloseImage);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleOnce([this](float) { close(); }, kShowSeconds, "VyAdsFullScreenView::timeout");
    return true;
}

bool VyAdsFullScreenView::onTouchBegan(const engine::Vec2& location) {
    if (closing_)
        return true;
    // Tested before the picture, which can reach under the button's corner.
    if (closeButton_ && contains(closeButton_, location)) {
        closeButton_->setTexture(kClosePressedImage);
        return true;  // closes when the finger lifts on it
    }
    if (image_ && contains(image_, location)) {
        if (!clickURL_.empty())
            GameApp::getInstance()->openURL(clickURL_);
        close();
    }
    return true;  // every touch stops here
}

void VyAdsFullScreenView::backKeyPressed() { close(); }

void VyAdsFullScreenView::close() {
    if (closing_)
        return;
    closing_ = true;
    // The key must match the one given to scheduleOnce in build, or the timer would stay
    // scheduled.
    unschedule("VyAdsFullScreenView::timeout");
    auto* leave = engine::CallFunc::create([this] {
        engine::Retained<VyAdsFullScreenView> keep(this);  // removal runs inside our own action
        removeFromParentAndCleanup(true);
    });
    if (!image_) {
        runAction(leave);
        return;
    }
    // The pop-in may still be running, and its scaling would compete with the shrink.
    image_->stopAllActions();
    image_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0), leave));
}
