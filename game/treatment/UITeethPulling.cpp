// Teeth that come out: the pliers pull one tartar tooth, the hammer's lightning knocks every
// tooth out; the tooth-style dialog then gives the pulled teeth their new look.
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/NodeCloning.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UIReward.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/treatment/TreatmentNodes.h"
#include "game/ui/NodeHelper.h"

#include <algorithm>

namespace {

constexpr int kHammerTeeth = 20;
// Which way tooth n flies when the lightning knocks it out (entry n - 1).
constexpr int kKnockDirection[kHammerTeeth] = {-1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1};

void setFlippedX(engine::Node* node, bool flipped) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node))
        widget->setFlippedX(flipped);
    else if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        sprite->setFlippedX(flipped);
}

}  // namespace

// The pliers work on one tooth: approach, wiggle, a copy of the tooth flies off, then the style
// dialog opens. The tooth's record is not changed here; teethDialogCallBack clears the tartar once
// a style is chosen.
void UITeeth::createQianZiAnimate(const engine::Vec2& position) {
    engine::Node* tooth = beginToothAction("Stone_Teeth", position);
    if (!tooth)
        return;
    const int number = tooth->getTag();
    engine::Node* icon = dragIcon_;
    treatment::showFrame(icon, "dj_qz01.png");
    const int row = number / 10;
    icon->setRotation(row == 0 ? -45.0f : 0.0f);
    setFlippedX(icon, row != 0);
    // The offset is a share of the icon's size, so the grip follows the size of the picture: an
    // icon of 200 by 100 is shifted by (-90, -40) when row is 0 and by (80, 40) otherwise.
    const engine::Vec2 share = row == 0 ? engine::Vec2(-0.45f, -0.4f) : engine::Vec2(0.4f, 0.4f);
    const engine::Size size = icon->getContentSize();
    approachThen(worldPositionOf(tooth) + engine::Vec2(size.width * share.x, size.height * share.y), [this, icon, number, row] {
        icon->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::RotateBy::create(0.25f, -3), engine::RotateBy::create(0.25f, 3)), 3));
        // Three wiggles of 0.5 seconds take 1.5, the same as this delay, so the tooth comes out as
        // the wiggle ends. Change both together.
        afterOnIcon(1.5f, [this, number, row] {
            engine::Node* image = toothImage(number);
            // A copy does the flying, so the tooth itself keeps its place in the mouth and is
            // merely hidden. The copy removes itself after its jump.
            engine::Node* pulled = image ? engine::cloneNode(image) : nullptr;
            if (pulled) {
                pulled->setPosition(convertToNodeSpace(worldPositionOf(image)));
                addChild(pulled);
                pulled->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::JumpBy::create(0.5f, {row == 0 ? -300.0f : 300.0f, 0}, 50, 1),
                                          engine::RotateBy::create(0.5f, 360)),
                    engine::RemoveSelf::create()));
            }
            if (image)
                image->setVisible(false);
            UISelTeeth* dialog = UISelTeeth::create(nullptr);
            if (dialog) {
                dialog->addCallBackFunc([this](int tooth, int style) { teethDialogCallBack(tooth, style); });
                dialog->setIndex(number);
                addChild(dialog);
            } else if (image) {
                // Without a dialog no style can be chosen for the tooth, so it is shown again.
                image->setVisible(true);
            }
            propMoveOldPos(true);
        });
    });
}

void UITeeth::createChuiziAnimate() {
    createRoleCryAnimate(true);
    // With no icon or no tartar tooth the hammer just goes back. The test sits before loadSheet,
    // so this early return leaves no sheet to unload.
    if (!dragIcon_ || !getTargetTeeth("Stone_Teeth", {})) {
        propMoveOldPos(true);
        return;
    }
    loadSheet("ShanDian");
    engine::Node* icon = dragIcon_;
    icon->setScale(0.7f);
    icon->setLocalZOrder(1);
    engine::Audio::get().playEffect("Sound/shandian.wav");
    engine::log("UITeeth: dj_cz knocks the teeth out");

    // One bolt per tooth, upper and lower row together, left to right.
    for (int b = 0; b < kHammerTeeth / 2; ++b)
        for (int number : {b + 1, b + 11}) {
            // b = 0 covers teeth 1 and 11, b = 9 teeth 10 and 20. A number without a picture gets
            // no bolt.
            engine::Node* image = toothImage(number);
            if (!image)
                continue;
            engine::Sprite* bolt = createFrameSprite("effect_shandian_1.png");
            if (!bolt)
                break;
            bolt->setName("Sprite_Lightning");
            // The bolts are created together and wait unseen for their turn: pair b strikes after
            // b * 0.15 seconds, so the last pair, b = 9, strikes after 1.35.
            bolt->setOpacity(0);
            bolt->setPosition(convertToNodeSpace(worldPositionOf(image)));
            addChild(bolt, 2);
            const float direction = static_cast<float>(kKnockDirection[number - 1]);
            bolt->runAction(engine::Sequence::create(
                {engine::DelayTime::create(static_cast<float>(b) * 0.15f), engine::CallFunc::create([this, bolt, number, direction] {
                     bolt->setOpacity(255);
                     engine::Node* tooth = toothImage(number);
                     // A tooth that is already hidden has nothing to knock loose, so the bolt
                     // plays alone.
                     if (!tooth || !tooth->isVisible())
                         return;
                     if (engine::Node* flying = engine::cloneNode(tooth)) {
                         flying->setName("Img_FlyingTooth");
                         flying->setPosition(convertToNodeSpace(worldPositionOf(tooth)));
                         addChild(flying, 2);
                         flying->runAction(engine::Sequence::create(
                             engine::Spawn::create(engine::JumpBy::create(0.5f, {direction * 300, 0}, 100, 1),
                                                   engine::RotateBy::create(0.5f, 360)),
                             engine::RemoveSelf::create()));
                     }
                     tooth->setVisible(false);
                 }),
                 NodeHelper::createAnimate("effect_shandian_%d.png", 1, 14, 0.025f), engine::FadeTo::create(0.25f, 0),
                 engine::RemoveSelf::create()}));
        }

    engine::Node* teeth = findRole("Panel_Teeth");
    const engine::Vec2 centre = teeth ? worldPositionOf(teeth) : worldPositionOf(icon);
    approachThen(centre + engine::Vec2(icon->getContentSize().width * 0.8f, -150), [this, icon] {
        // The swings take 3 * 0.5 = 1.5 seconds, longer than the 1.35 until the last bolt strikes.
        // With a much shorter swing a late bolt could hide a tooth that updateTeeth has just
        // brought back.
        icon->runAction(engine::Sequence::create(
            engine::Repeat::create(engine::Sequence::create(engine::RotateBy::create(0.25f, 30), engine::RotateBy::create(0.25f, -30)), 3),
            engine::CallFunc::create([this] {
                UISelTeeth* dialog = UISelTeeth::create(nullptr);
                if (dialog) {
                    dialog->addCallBackFunc([this](int tooth, int style) { teethDialogCallBack(tooth, style); });
                    // teethDialogCallBack reads -1 as the whole set of knocked-out teeth, where
                    // the pliers give the number of one tooth.
                    dialog->setIndex(-1);
                    addChild(dialog, 1);
                } else {
                    updateTeeth();  // no styles to pick: the teeth come back as they were
                }
                propMoveOldPos(true);
                NodeHelper::removeOnePlistFile("ShanDian");
                // The hammer's item is done once the knocked-out teeth have their new style
                // (teethDialogCallBack): closing the dialog leaves the tartar for another go,
                // rather than ending the treatment with the teeth gone.
            })));
    });
}

// Applies the chosen style: -1 restyles the teeth that still have tartar, a positive number just
// that tooth, and other values change no record. updateTeeth and createResult come last so that
// they run on the changed records.
void UITeeth::teethDialogCallBack(int tooth, int style) {
    TRTeethData* data = TRTeethData::getInstance();
    // For the whole set, tooth 1 is the sample: if the style has a picture for it, the style is
    // taken as available for the others too.
    if (!hasFrame(stylePicture(tooth < 0 ? 1 : tooth, style))) {
        // Without the picture the tooth keeps the look it had.
        updateTeeth();
        return;
    }
    if (tooth == -1) {
        engine::Audio::get().playEffect("Sound/yagu.wav");
        // Fetched before the loop below, which clears the tartar and would leave no tooth to place
        // the token on.
        engine::Node* first = getTargetTeeth("Stone_Teeth", {0, 0});
        if (engine::Sprite* token = first ? engine::Sprite::create("zs.png") : nullptr) {
            token->setName("Sprite_RewardToken");
            token->setPosition(convertToNodeSpace(worldPositionOf(first)));
            addChild(token, 3);
            token->runAction(engine::Sequence::create(
                {engine::JumpBy::create(0.5f, {200, -250}, 100, 1), engine::DelayTime::create(2),
                 engine::CallFunc::create([this, token] {
                     // This runs 2.5 seconds in, after the 0.5 second jump and the 2 second wait.
                     // The token can still give its position because its removal is the last step
                     // of the same sequence.
                     if (UIReward* reward = UIReward::create(nullptr)) {
                         reward->createAnimate(1, worldPositionOf(token), 1.0f);
                         addChild(reward, 10000);
                     }
                 }),
                 engine::FadeTo::create(1, 0), engine::RemoveSelf::create()}));
        }
        // Bounded by the number of teeth, whatever a record's ID says.
        for (std::size_t left = data->getTeethData().size(); left > 0; --left) {
            // Each pass takes a tooth still marked with tartar, and clearing that mark is what
            // lets the following pass move on. With three such teeth the fourth pass finds none
            // and breaks.
            engine::Node* stone = getTargetTeeth("Stone_Teeth", {0, 0});
            if (!stone)
                break;
            const int number = stone->getTag();
            data->clearTeethStutas("Stone_Teeth", number);
            data->setTeethNormalIcon(number, stylePicture(number, style));
        }
        data->setHuliItemStutas("dj_cz", true);
        engine::log("UITeeth: the knocked-out teeth get style %d", style);
    } else if (tooth > 0) {
        std::vector<T_TeethData> stones;
        data->findEligibleTeeth("Stone_Teeth", stones);
        const bool stillPulled =
            std::any_of(stones.begin(), stones.end(), [tooth](const T_TeethData& t) { return t.ID == tooth; });
        // A tooth whose tartar is already cleared is left alone, so a repeated callback neither
        // restyles it nor plays the sound again.
        if (stillPulled) {
            engine::Audio::get().playEffect("Sound/yagu.wav");
            data->clearTeethStutas("Stone_Teeth", tooth);
            data->setTeethNormalIcon(tooth, stylePicture(tooth, style));
            // The pliers take one tooth at a time, so their item depends on whether tartar is
            // left, whereas the hammer's item is set outright after its loop.
            markDoneWhenNoneLeft("dj_qz", "Stone_Teeth");
            engine::log("UITeeth: tooth %d gets style %d", tooth, style);
        }
    }
    updateTeeth();
    createResult();
}
