#pragma once

#include "engine/base/Geometry.h"

#include <string>

// The records of the treatment in progress, as the treatment configuration files describe them.
// A defect field holds the sprite frame that shows the defect, or "null" when the tooth is free
// of it; the field names are also the defect kinds' names.

struct T_TeethData {
    int ID = 0;  // the n-th tooth of a file carries n; the scene draws it on "Img_Teeth_<n>"
    std::string Normal_Teeth = "null";
    std::string Yellow_Teeth = "null";
    std::string Stone_Teeth = "null";
    std::string Skew_Teeth = "null";
    std::string Ice_Teeth = "null";
    std::string Stain_Teeth = "null";
    std::string Hole_Teeth = "null";
    std::string Crcaks_Teeth = "null";
    std::string Leaf1_Teeth = "null";
    std::string Leaf2_Teeth = "null";
    std::string Duan_Teeth = "null";
    std::string Gou_Teeth = "null";
    std::string Mian_Teeth = "null";
};

// The mouth conditions of one role; non-zero switches a condition on.
struct T_MouthStutas {
    std::string Name;  // the role name
    int XiJun = 0;     // bacteria overlay (shown when exactly 1)
    int KuiYang = 0;   // the two ulcers
    int YaYin = 0;     // the two gum spots
    int KouShui = 0;   // saliva
    int Shui = 0;      // water
};

// One dental tool of the prop bar, keyed by its node name ("dj_ys", ...).
struct T_PropBaseData {
    int ID = 0;
    std::string Name;
    std::string CN_Name;     // stored only
    engine::Vec2 Bar_Scale;  // x: resting scale on the bar, y: the scale the prompt pulse reaches
    engine::Vec2 Bar_Anchor;   // stored only
    engine::Vec2 Move_Anchor;  // stored only
    bool Use = false;          // set when the player first picks the prop up
};

// One entry of the care list: one per prop on the bar, in the bar's order.
struct T_HuliData {
    int Type = 0;  // always 0
    std::string PropName;
    std::string IconName;  // "hl_" + prop name + ".png"
    bool Done = false;
};
