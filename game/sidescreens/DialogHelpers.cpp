/*
 * Finds nodes by exact name in a scene tree and reads the number at the end of such names.
 */
#include "game/sidescreens/DialogHelpers.h"

#include "engine/scene/Node.h"

namespace dialogs {

engine::Node* findExact(engine::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (child->getName() == name)
            return child;
        if (engine::Node* found = findExact(child, name))
            return found;
    }
    return nullptr;
}

// Leading zeros are accepted: "Img_Prop_0012" gives 12. The four-digit limit also keeps std::stoi
// from throwing on overflow.
int numberAfter(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}

}  // namespace dialogs
