// The patient's reactions: blinking at rest, fright when a tool is lifted, crying under
// treatment, and eyes that follow the finger.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/NodeHelper.h"

namespace {

// Eye and tear nodes are numbered from 0, so this bound gives indexes 0 and 1 and also limits what
// is used of eyeRest_. A higher count needs room there and nodes with matching names, such as
// Img_Eye_2.
constexpr int kEyeCount = 2;

}  // namespace

engine::Node* UITeeth::eye(int index) { return findRole("Img_Eye_" + std::to_string(index)); }

// The stored positions are the base for resetEyeBallPos, the frightened look and the finger
// following. Take them while the eyes are at rest, or a shifted place becomes the new centre.
void UITeeth::initEyeBallPos() {
    for (int i = 0; i < kEyeCount; ++i)
        if (engine::Node* ball = eye(i))
            eyeRest_[i] = ball->getPosition();
}

void UITeeth::resetEyeBallPos() {
    for (int i = 0; i < kEyeCount; ++i)
        if (engine::Node* ball = eye(i))
            ball->setPosition(eyeRest_[i]);
}

void UITeeth::setEyeBallScale(float scale) {
    for (int i = 0; i < kEyeCount; ++i)
        if (engine::Node* ball = eye(i))
            ball->setScale(scale);
}

void UITeeth::isShowEyeBall(bool show) {
    for (int i = 0; i < kEyeCount; ++i)
        if (engine::Node* ball = eye(i))
            ball->setVisible(show);
}

void UITeeth::isShowEyeAnimate(bool show) {
    for (int i = 0; i < kEyeCount; ++i) {
        engine::Node* ball = eye(i);
        if (!ball)
            continue;
        // Stopping first in both cases keeps two calls with true from stacking two trembles. A
        // stop can catch a ball in mid-hop; putting it back is left to resetEyeBallPos.
        ball->stopAllActions();
        if (show)
            ball->runAction(engine::RepeatForever::create(engine::JumpBy::create(0.1f, {0, 0}, 3, 10)));
    }
}

void UITeeth::isShowTear(bool show) {
    for (int i = 0; i < kEyeCount; ++i) {
        engine::Node* tear = findRole("Sprite_Tears_" + std::to_string(i));
        if (!tear)
            continue;
        tear->stopAllActions();
        tear->setVisible(show);
        if (show)
            tear->runAction(engine::RepeatForever::create(NodeHelper::createAnimate("yl_%d.png", 1, 2, 0.12f)));
    }
}

void UITeeth::createRoleNormalAnimate() {
    resetEyeBallPos();
    setEyeBallScale(0.7f);
    isShowTear(false);
    if (engine::Node* face = findRole("Sprite_Face")) {
        face->stopAllActions();
        const std::string open = framePrefix_ + "face_1.png";
        const std::string closed = framePrefix_ + "face_5.png";
        // One round lasts 5.5 seconds: 5 with the eyes open, 0.5 with them closed. The eyeballs
        // are nodes apart from the face picture, so they have to be hidden and shown along with
        // its frames.
        face->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::CallFunc::create([this, face, open] {
                 treatment::showFrame(face, open);
                 isShowEyeBall(true);
             }),
             engine::DelayTime::create(5), engine::CallFunc::create([this, face, closed] {
                 treatment::showFrame(face, closed);
                 isShowEyeBall(false);
             }),
             engine::DelayTime::create(0.5f)})));
    }
    isShowEyeAnimate(false);
}

void UITeeth::createRoleFearAnimate() {
    frightened_ = true;
    resetEyeBallPos();
    setEyeBallScale(0.6f);
    engine::Node* face = findRole("Sprite_Face");
    if (face) {
        // This ends the blinking loop, which would otherwise replace the frightened frame. It also
        // drops the pending end of an earlier fright, so a second one gets its full second.
        face->stopAllActions();
        treatment::showFrame(face, framePrefix_ + "face_2.png");
    }
    // The shift is counted from the rest position, so repeated frights do not add up.
    for (int i = 0; i < kEyeCount; ++i)
        if (engine::Node* ball = eye(i))
            ball->setPosition(eyeRest_[i] + engine::Vec2{0, 25});
    isShowEyeAnimate(false);
    isShowEyeBall(true);
    if (!face) {
        frightened_ = false;  // nothing would ever end the fright
        return;
    }
    face->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::CallFunc::create([this] {
                                                 frightened_ = false;
                                                 createRoleNormalAnimate();
                                             })));
}

// With false, the tears and the trembling end and the face stops on its current frame. No blinking
// starts here; createRoleNormalAnimate does that.
void UITeeth::createRoleCryAnimate(bool crying) {
    resetEyeBallPos();
    setEyeBallScale(0.6f);
    engine::Node* face = findRole("Sprite_Face");
    if (face) {
        face->stopAllActions();
        if (crying)
            face->runAction(
                engine::RepeatForever::create(NodeHelper::createAnimate(framePrefix_ + "face_%d.png", 3, 4, 0.12f)));
    }
    isShowTear(crying);
    isShowEyeAnimate(crying);
    isShowEyeBall(true);
}

void UITeeth::updateEyeBallMovePos(const engine::Vec2& position) {
    // During a fright the eyes hold their shifted place, and the finger must not pull them away.
    if (frightened_)
        return;
    for (int i = 0; i < kEyeCount; ++i) {
        engine::Node* ball = findRoleOptional("Img_Eye_" + std::to_string(i));
        if (!ball)
            continue;
        const engine::Vec2 at = worldPositionOf(ball);
        // A small part of the distance to the finger becomes the glance: 300 across and 100 along
        // y give a shift of 3 and 3.5. Adding it to the rest position, not the current one, keeps
        // the eyes from wandering off as the finger moves.
        ball->setPosition(eyeRest_[i] + engine::Vec2{(position.x - at.x) * 0.01f, (position.y - at.y) * 0.035f});
    }
}
