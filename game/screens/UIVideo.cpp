/*
 * Offers a rewarded video and pays gold for a completed one. The layer polls the ad service once a
 * second and shows its button only while a video is ready; a tap hands the service a static
 * callback. That callback keeps no link to the layer: it schedules the pay on the running scene
 * and then sends the gold-changed notice. initVideo sets the service up and belongs before the
 * first such layer.
 */
#include "game/screens/UIVideo.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/text/LocaLanguage.h"
#include "game/text/ToolHelper.h"
#include "game/ui/BaseNode.h"

void UIVideo::initVideo() {
    VideoAdBase* service = VideoAdBase::getInstance();
    service->init(GameApp::getInstance()->getOnLineConfig_Int("OnLine_Video"));
    service->isReady(AdVideoType_Any);
}

void UIVideo::callBackPlayVideo(AdVideoStatus status, int) {
    if (status != AdVideoStatus_Rewarded)
        return;
    // On the scene, which the game never replaces, so leaving the screen does not lose the pay.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(kPayoutDelay), engine::CallFunc::create([] {
        // Pays 2, 3 or 4 gold: a draw of 9 gives 9 % 3 + 2 = 2, a draw of 10 gives 3 and a draw of
        // 11 gives 4.
        const unsigned draw = ToolHelper::getRandom_int(0, 10000);
        screenhelpers::payReward(static_cast<int>(draw % 3 + 2));
        GameManager::getInstance()->sendNotify(kNotifyGoldChanged, nullptr);
    })));
}

void UIVideo::onCreate(void* param) {
    root_ = LoadUIFile("UIVideo.csb");
    if (!root_)
        return;
    // The cast is unchecked, so the pointer must be an engine::Vec2 or null; null leaves the
    // layout where the file put it.
    if (param)
        root_->setPosition(*static_cast<const engine::Vec2*>(param));
    addChild(root_);
    screenhelpers::showFrame(root_->findWithByName("Img_Word"),
                             "pt_an_watch_" + LocaLanguage::getInstance()->getLanguageType() + ".png");
    engine::Node* button = root_->findWithByName("Button_Video");
    if (!button) {
        engine::log("UIVideo: no Button_Video");
        return;
    }
    // Hidden until the first poll one second from now, so no tap can come before readiness has
    // been asked.
    button->setVisible(false);
    // On the button itself, so the poll ends with it.
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kPollSeconds),
        engine::CallFunc::create([button] { button->setVisible(VideoAdBase::getInstance()->isReady(AdVideoType_Any)); }))));
}

void UIVideo::onTouchEvent(engine::Ref*, std::string name, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended || name != "Button_Video")
        return;
    VideoAdBase::getInstance()->show(&UIVideo::callBackPlayVideo);
}
