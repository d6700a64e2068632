#pragma once

#include <string>

namespace engine {
class Node;
}

// Small lookups the pick dialogs and the close-ups share.
namespace dialogs {

// The first descendant of `root` (depth first, each node before its children) named exactly
// `name`, so "Button_Yg_1" never finds "Button_Yg_10".
engine::Node* findExact(engine::Node* root, const std::string& name);

// The decimal number after `prefix` in `name` ("Img_Prop_2" -> 2), or -1 when there is none or
// it has more than four digits.
int numberAfter(const std::string& name, const std::string& prefix);

}  // namespace dialogs
