#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Node;
}

// Small steps that the patient selection, the sticker picker and the gold prompts share.
namespace screenhelpers {

// A sprite or an image widget shows the cached frame; anything else is left as it is.
void showFrame(engine::Node* node, const std::string& frame);
// A text, bitmap-font text or character-map widget shows the text.
void showText(engine::Node* node, const std::string& text);
// A rounded panel of `size` (origin at its lower-left corner) in the game's dark ink at
// `opacity`, with a soft lighter border: what a caption sits on over a busy picture.
engine::Node* makeCaptionPanel(const engine::Size& size, float opacity);
// The centre of the visible area in world points.
engine::Vec2 visibleCentre();
// Credits `amount` gold through the reward animation at the centre of the visible area, on the
// running scene (so it outlives the current screen), above everything else.
void payReward(int amount);

}  // namespace screenhelpers
