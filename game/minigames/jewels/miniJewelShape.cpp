/*
 * Builds jewels and picks their pictures. create draws a random kind, and setDisplayMode can later
 * turn the jewel into a line clearer. Both go through showFrame, which asks frameName for the
 * frame of the kind and mode stored at that moment.
 */
#include "game/minigames/jewels/miniJewelShape.h"

#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"

#include <algorithm>

namespace {

// Normal frames by kind, then column clearers, then row clearers.
const char* const kJewelFrames[18] = {
    "mini_jw_icon_0_n.png", "mini_jw_icon_1_n.png", "mini_jw_icon_2_n.png",
    "mini_jw_icon_3_n.png", "mini_jw_icon_4_n.png", "mini_jw_icon_5_n.png",
    "mini_jw_icon_0_v.png", "mini_jw_icon_1_v.png", "mini_jw_icon_2_v.png",
    "mini_jw_icon_3_v.png", "mini_jw_icon_4_v.png", "mini_jw_icon_5_v.png",
    "mini_jw_icon_0_h.png", "mini_jw_icon_1_h.png", "mini_jw_icon_2_h.png",
    "mini_jw_icon_3_h.png", "mini_jw_icon_4_h.png", "mini_jw_icon_5_h.png",
};

}  // namespace

// The kind is clamped, so -1 reads as 0 and 9 as 5. Kind 4 as a column clearer reads index 6 + 4 =
// 10, "mini_jw_icon_4_v.png"; as a row clearer, 12 + 4 = 16.
const char* miniJewelShape::frameName(int kind, int mode) {
    const int k = std::clamp(kind, 0, kKinds - 1);
    if (mode == DISPLAY_MODE_VERTICAL)
        return kJewelFrames[kKinds + k];
    if (mode == DISPLAY_MODE_HORIZONTAL)
        return kJewelFrames[2 * kKinds + k];
    return kJewelFrames[k];
}

miniJewelShape* miniJewelShape::create(int row, int col) {
    miniJewelShape* jewel = createWith(new miniJewelShape());
    jewel->row_ = row;
    jewel->col_ = col;
    jewel->imgIndex_ = miniGameUtils::getRandomInt(0, kKinds - 1);
    jewel->showFrame();
    return jewel;
}

void miniJewelShape::showFrame() {
    setSpriteFrame(std::string(frameName(imgIndex_, displayMode_)));  // logs a missing frame
}

void miniJewelShape::setDisplayMode(int mode) {
    displayMode_ = mode;
    // Going back to normal keeps the clearer's picture up until showFrame is called.
    if (mode != DISPLAY_MODE_HORIZONTAL && mode != DISPLAY_MODE_VERTICAL)
        return;
    showFrame();
    miniSound::getInstance()->playGameSound("mini_se_bingo");
}
