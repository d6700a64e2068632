#pragma once

#include "engine/render/SpriteFrame.h"  // the sprite's frame must be complete where it is built
#include "engine/scene/Sprite.h"

// One jewel of the jewels game: its cell, its kind and whether it is a line clearer. Row 0 is
// the bottom row, column 0 the left one.
class miniJewelShape : public engine::Sprite {
public:
    enum DisplayMode {
        DISPLAY_MODE_NORMAL = 0,
        DISPLAY_MODE_HORIZONTAL = 1,  // a row clearer
        DISPLAY_MODE_VERTICAL = 2,    // a column clearer
    };
    static constexpr int kKinds = 6;

    // A jewel of random kind showing its normal frame; a missing frame costs only the picture.
    static miniJewelShape* create(int row, int col);

    // The frame of a kind in a display mode ("mini_jw_icon_%d_n/_h/_v.png").
    static const char* frameName(int kind, int mode);

    virtual int getRow() const { return row_; }
    virtual void setRow(int row) { row_ = row; }
    virtual int getCol() const { return col_; }
    virtual void setCol(int col) { col_ = col; }
    virtual int getImgIndex() const { return imgIndex_; }
    virtual void setImgIndex(int index) { imgIndex_ = index; }
    virtual bool getIsNeedRemove() const { return needRemove_; }
    virtual void setIsNeedRemove(bool needRemove) { needRemove_ = needRemove; }
    virtual bool getIgnoreCheck() const { return ignoreCheck_; }
    virtual void setIgnoreCheck(bool ignore) { ignoreCheck_ = ignore; }
    virtual int getDisplayMode() const { return displayMode_; }
    // Modes 1 and 2 show the clearer's frame and play "mini_se_bingo"; others only store.
    void setDisplayMode(int mode);

    // Shows the current kind in the current mode (after setImgIndex).
    void showFrame();

protected:
    miniJewelShape() = default;

private:
    int row_ = 0;
    int col_ = 0;
    int imgIndex_ = 0;
    bool needRemove_ = false;
    bool ignoreCheck_ = false;
    int displayMode_ = DISPLAY_MODE_NORMAL;
};
