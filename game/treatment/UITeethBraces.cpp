// The two tools that hand the tooth to a side screen: the braces (pick a style in the braces
// dialog; crooked teeth pair up 1-2, 3-4, ...) and the filler (the close-up fills the crack).
#include "game/treatment/UITeeth.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "game/data/TRTeethData.h"
#include "game/sidescreens/UISelLockDialog.h"
#include "game/sidescreens/UITianChongQi.h"
#include "game/ui/NodeHelper.h"

#include <algorithm>

namespace {

// Runs the two tools whose work is finished on another screen. Each picks a tooth, flies the icon
// to it and opens a screen that later reports a tooth number to a callback. The callback uses this
// check to confirm that the tooth still has the defect before it clears the data, redraws the
// teeth and marks the care item. Meanwhile dragIcon_ stays set, which keeps onTouchProp from
// lifting another prop until the callback has sent the icon home.
bool carries(const std::string& kind, int tooth) {
    std::vector<T_TeethData> teeth;
    TRTeethData::getInstance()->findEligibleTeeth(kind, teeth);
    return std::any_of(teeth.begin(), teeth.end(), [tooth](const T_TeethData& t) { return t.ID == tooth; });
}

}  // namespace

void UITeeth::createSelYaGuDialog(const engine::Vec2& position) {
    engine::Node* tooth = beginToothAction("Skew_Teeth", position);
    if (!tooth)
        return;
    const int number = tooth->getTag();
    approachThen(worldPositionOf(tooth), [this, number] {
        // Hidden, not removed: the callback still needs the icon for its way home.
        dragIcon_->setVisible(false);
        UISelYagu* dialog = UISelYagu::create(nullptr);
        if (dialog) {
            dialog->addCallBackFunc([this](int toothNumber, int brace) { yaguDialogCallBack(toothNumber, brace); });
            dialog->setIndex(number);
        }
        openSideScreen(dialog);
    });
}

void UITeeth::yaguDialogCallBack(int tooth, int brace) {
    // Comes first so that each early return below leaves the icon already going home. With false
    // it stays hidden and the flight takes no time.
    propMoveOldPos(false);
    if (tooth == 0 && brace == 0)
        return;
    if (!carries("Skew_Teeth", tooth))
        return;  // reported for a tooth that is straight already
    // Tested before any data changes; brace 3 needs yg_03.png.
    if (!hasFrame(NodeHelper::formatName("yg_%02d.png", brace)))
        return;  // without the picture the teeth stay as they were
    // Tooth 5 pairs with 6, and 6 with 5. Both are cleared, so one choice straightens the pair.
    const int partner = tooth % 2 == 1 ? tooth + 1 : tooth - 1;
    engine::log("UITeeth: braces %d on teeth %d and %d", brace, tooth, partner);
    engine::Audio::get().playEffect("Sound/yagu.wav");
    TRTeethData* data = TRTeethData::getInstance();
    data->clearTeethStutas("Skew_Teeth", tooth);
    data->clearTeethStutas("Skew_Teeth", partner);
    updateTeeth();
    // Integer division: teeth 1 to 9 give 0, teeth 10 to 19 give 1.
    showYagu(tooth / 10, brace, true);
    markDoneWhenNoneLeft("dj_yg", "Skew_Teeth");
}

void UITeeth::createTianChongQiAnimate(const engine::Vec2& position) {
    engine::Node* tooth = beginToothAction("Crcaks_Teeth", position);
    if (!tooth)
        return;
    const int number = tooth->getTag();
    approachThen(worldPositionOf(tooth), [this, number] {
        UITianChongQi* screen = UITianChongQi::create(nullptr);
        if (screen) {
            screen->setIndex(number);
            screen->addCallBackFunc([this](int toothNumber) { tianChongQiCallBack(toothNumber); });
        }
        openSideScreen(screen);
    });
}

// Tooth 0, or one without a crack, changes no tooth data, but the icon still flies home.
void UITeeth::tianChongQiCallBack(int tooth) {
    if (tooth > 0 && carries("Crcaks_Teeth", tooth)) {
        engine::log("UITeeth: the crack of tooth %d is filled", tooth);
        TRTeethData::getInstance()->clearTeethStutas("Crcaks_Teeth", tooth);
        updateTeeth();
        markDoneWhenNoneLeft("dj_tcq", "Crcaks_Teeth");
    }
    createResult();
    propMoveOldPos(true);
}
