/*
 * Gives screens a few shared steps: putting a frame or a text on a node whose exact type the
 * caller need not know, drawing a caption panel, finding the visible centre and paying gold. The
 * functions keep no state of their own; the last two ask the director for the current view and
 * scene on each call.
 */
#include "game/screens/ScreenHelpers.h"

#include "engine/director/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "game/sidescreens/UIReward.h"

namespace screenhelpers {

namespace {

constexpr int kRewardZOrder = 10000;

}  // namespace

// A null node is ignored too, as dynamic_cast then yields null, so callers can pass a lookup
// result straight in.
void showFrame(engine::Node* node, const std::string& frame) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setSpriteFrame(frame);
    else if (auto* image = dynamic_cast<engine::ImageView*>(node))
        image->loadTexture(frame, engine::ImageKind::Frame);
}

engine::Node* makeCaptionPanel(const engine::Size& size, float opacity) {
    engine::DrawNode* panel = engine::DrawNode::create();
    const engine::Color4F ink{0x3A / 255.0f, 0x2E / 255.0f, 0x5A / 255.0f, opacity};
    // The rim fades along with the panel: at opacity 0.8 its alpha is 0.28.
    const engine::Color4F rim{1, 1, 1, 0.35f * opacity};
    panel->drawRoundedRect({0, 0, size.width, size.height}, 24, ink, 3, rim);
    panel->setContentSize(size);
    return panel;
}

void showText(engine::Node* node, const std::string& text) {
    if (auto* plain = dynamic_cast<engine::Text*>(node))
        plain->setString(text);
    else if (auto* bitmap = dynamic_cast<engine::TextBMFont*>(node))
        bitmap->setString(text);
    else if (auto* atlas = dynamic_cast<engine::TextAtlas*>(node))
        atlas->setString(text);
}

engine::Vec2 visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    // The origin is added because the visible area need not start at (0, 0).
    return director->getVisibleOrigin() + engine::Vec2(visible.width / 2, visible.height / 2);
}

void payReward(int amount) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    UIReward* reward = UIReward::create(nullptr);
    // With no running scene nothing is paid, and the caller is not told.
    if (!scene || !reward)
        return;
    reward->createAnimate(amount, visibleCentre(), 1);
    scene->addChild(reward, kRewardZOrder);
}

}  // namespace screenhelpers
