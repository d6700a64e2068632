#pragma once

namespace engine {
class Director;
}

namespace desktop {

// The shapes a phone or tablet held upright can have, width over height: 3:4 (a tablet) to
// 9:19.5 (a tall phone). A window of another shape shows the game in the largest centred area
// of the nearest of them, with plain bars beside it.
constexpr float kWidestAspect = 3.0f / 4.0f;
constexpr float kNarrowestAspect = 9.0f / 19.5f;

// Fits the shown area to the frame as it is now and keeps that shape for the rest of the run:
// a resized window then scales the game within new bars, so a screen laid out for one height
// never meets another and nothing jumps.
void fixPhoneShape(engine::Director& director);

}  // namespace desktop
