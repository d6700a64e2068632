#pragma once

// A small patient of our own for the treatment scene's tests: one role layout ("Boy"), a prop
// bar per variant, the menu, the bacteria overlay, a sheet naming every frame the scene shows,
// and teeth and mouth records, written into a folder searched before the shipped resources.
// Four teeth in a row: 1 and 3 with holes, 2 with tartar under a crooked picture, 4 stained.
// The bar: page 0 drill, handpiece (unknown), pliers (locked), brush; page 1 braces, suction.

#include "tests/gamesupport/GameTestEnv.h"

#include <string>

namespace treatmenttest {

// What the role layout leaves out, to see the scene cope with a broken layout.
struct RoleLayoutOptions {
    bool lamp = true;     // "Img_Light"
    bool arrows = true;   // "Panel_Tishi"
};

// Which bar and teeth the patient has.
enum class FixtureBar {
    // The teeth above; page 0 drill, handpiece (unknown), pliers (locked), brush; page 1 braces, suction.
    Standard,
    // Tooth 1 broken and cracked, 2 tartar, 3 broken and crooked, 4 crooked with a hooked bit;
    // page 0 magic bottle (unknown), hammer, filler, tweezers; page 1 braces, hook, swab.
    ToothTools,
};

void writeFixture(const gametest::ScratchDir& dir, const RoleLayoutOptions& role = {}, FixtureBar bar = FixtureBar::Standard);

// World positions of the fixture's parts.
constexpr float kToothY = 480;
inline float toothX(int id) { return 170.0f + 100.0f * static_cast<float>(id - 1); }

}  // namespace treatmenttest
