#pragma once

#include "engine/base/RetainVector.h"
#include "game/ui/BaseLayer.h"

#include <functional>
#include <memory>
#include <string>

class BaseNode;

namespace engine {
class Node;
class Widget;
}  // namespace engine

// The end of a treatment, over the treatment scene: balloons rise, two words slide in and out
// and a fanfare plays; then the player sticks stickers on the patient (the newest one can be
// undone), takes photos for the gallery and goes on to the patient selection. Photos live in
// "ScreenShot/" of the writable folder only as long as the screen. The back key does nothing.
class UIResult : public BaseLayer {
public:
    static constexpr float kBarSeconds = 0.5f;       // the tool bar out or back
    static constexpr float kCaptureDelay = 0.51f;    // the bar is out of the picture by then
    static constexpr float kShutterSeconds = 0.25f;  // each way
    static constexpr float kShutterHold = 0.5f;
    static constexpr float kRateUsDelay = 2.0f;      // after the words
    static constexpr const char* kPhotoFolder = "ScreenShot/";

    using PhotoCallback = std::function<void(bool barIn)>;

    static UIResult* create(void* param) { return createLayer<UIResult>(param); }

    // Called with false as the tool bar leaves for a photo, with true when it is back.
    void addCallBackFuncToPhoto(PhotoCallback callback) { photoCallback_ = std::move(callback); }
    // The sticker picker's choice, 1 to 15.
    void signCallBack(int sticker);

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;

    int getChosenSticker() const { return sticker_; }
    std::size_t getStickerCount() const { return stickers_.size(); }
    // "<writable>/ScreenShot/"
    static std::string photoFolder();

protected:
    UIResult() = default;
    friend class BaseLayer;

private:
    void initLayer();
    void createQiQiuAnimate();
    void createWordAnimate();
    void createToolsBarAnimate(bool in);
    void createRedoAnimate(bool in);
    void createCaptureAnimate();
    void afterCapture(bool success, const std::string& path);
    void takePhoto(engine::Widget* button);
    void placeSticker(engine::Widget* panel);
    void removeNewestSticker();
    void offerRateUs();

    BaseNode* root_ = nullptr;  // link: our child
    int sticker_ = 0;
    engine::RetainVector<engine::Node> stickers_;  // oldest first, also children of "Panel_Draw"
    PhotoCallback photoCallback_;
    bool photoBusy_ = false;  // from the press until the bar is back: one photo per press
    bool leaving_ = false;    // Next was pressed
    // Cleared when the screen goes, so a capture finishing later leaves it alone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
