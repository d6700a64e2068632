#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RetainVector.h"

#include <cstdint>
#include <string>

// The level data of "MiniGames/mgDatas.dat": an XML document whose root holds sections named
// after the game that reads them ("air_jump", "find_diff", "fishing"), each with one element
// per group and one child element per field. Records are reference counted; lists of them are
// retaining vectors.

// One object placement of an air-jump layout.
class miniObjPosInfoItem : public engine::Ref {
public:
    static miniObjPosInfoItem* create();

    engine::Vec2 position;
    std::int16_t type = 0;  // the object kind, as the air-jump game reads it

protected:
    miniObjPosInfoItem() = default;
};

// One air-jump layout group.
class miniObjPosGroupInfo : public engine::Ref {
public:
    static miniObjPosGroupInfo* create();

    std::int16_t level = 0;
    std::int16_t length = 0;
    engine::RetainVector<miniObjPosInfoItem> positions;

protected:
    miniObjPosGroupInfo() = default;
};

// One find-the-difference picture set.
class miniObjDiffGroupInfo : public engine::Ref {
public:
    static miniObjDiffGroupInfo* create();

    std::int16_t level = 0;
    std::int16_t cols = 0;
    std::int16_t rows = 0;
    std::string img_a, img_b;

protected:
    miniObjDiffGroupInfo() = default;
};

// One fish group of the fishing game.
class miniObjFishingInfo : public engine::Ref {
public:
    static miniObjFishingInfo* create();

    std::int16_t level = 0;
    std::int16_t pos_y = 0;
    float add_intval = 0;  // seconds between two fish of the group, before the game's jitter
    float show_time = 0;   // seconds of play before the group starts
    std::int16_t score = 0;
    std::int16_t speed = 0;  // points per second
    std::int16_t move_type = 0;
    std::string nml_img, cap_img;

    // Run-time state, not in the file; the fishing game owns it.
    float cur_intval = 0;
    float countdown = 0;
    int on_screen = 0;

protected:
    miniObjFishingInfo() = default;
};

inline constexpr const char* kMiniGameDataFile = "MiniGames/mgDatas.dat";

// Each reader resolves the file through the search paths and, when it parses to a document
// with a root, replaces the list's contents with the groups of its game in document order.
// A missing or unreadable file leaves the list as it was; a field that does not parse reads
// as 0 (or as far as it parses). Both give a log line naming the file and the group.
void getAirJumpPosDatas(engine::RetainVector<miniObjPosGroupInfo>& list);
void getFindDiffGameDatas(engine::RetainVector<miniObjDiffGroupInfo>& list);
void getFishingGameDatas(engine::RetainVector<miniObjFishingInfo>& list);
