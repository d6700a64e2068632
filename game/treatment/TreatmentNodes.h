#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

// Small node helpers and the prop target table the treatment scene's files share.
namespace treatment {

// The first descendant of `root` (depth first, each node before its children) whose name is
// exactly `name`. The scene looks numbered nodes up this way, so "Img_Teeth_1" never finds
// "Img_Teeth_10" when tooth 1 is missing.
engine::Node* findExact(engine::Node* root, const std::string& name);

// Shows a frame of a loaded sheet on a sprite or an image widget (taking the picture's size);
// false, logged, when the frame is missing or the node shows no pictures.
bool showFrame(engine::Node* node, const std::string& frame);

// The children of `node` that are image widgets, in child order.
std::vector<engine::Node*> imageChildren(engine::Node* node);

// The defect kind a prop treats ("Hole_Teeth" for "dj_zt01"), or nullptr for props whose
// target is not a kind of tooth defect.
const char* propDefectKind(const std::string& propName);
// The hit area suffix of a prop aimed at a "Panel_Hit_<suffix>" area, or nullptr.
const char* propHitArea(const std::string& propName);
// The mouth sprite whose image children are the prop's targets ("Sprite_Mouth_0" for the
// ointment, "Sprite_Mouth_1" for the probe), or nullptr.
const char* propMouthSprite(const std::string& propName);

}  // namespace treatment
