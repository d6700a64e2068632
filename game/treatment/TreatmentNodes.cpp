/*
 * Finds scene nodes by name, puts sheet frames on them, and tells from one fixed table what each
 * treatment prop is aimed at. The three prop lookups share findTarget and return one column each,
 * so a null answer means either an unknown prop or one aimed at another sort of target.
 */
#include "game/treatment/TreatmentNodes.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"


namespace treatment {

namespace {

// Each row fills one of the three target columns and leaves the other two null, so a listed prop
// gets an answer from just one of the three lookups.
struct PropTarget {
    const char* prop;
    const char* kind;         // a defect kind of the teeth
    const char* hitArea;      // or a "Panel_Hit_" suffix
    const char* mouthSprite;  // or the image children of a mouth sprite
};

// Several props may share a target: dj_qz and dj_cz both lead to Stone_Teeth. The search stops at
// the first matching row, so a second row for the same prop would have no effect.
const PropTarget kTargets[] = {
    {"dj_yg", "Skew_Teeth", nullptr, nullptr},
    {"dj_yksj", "Stain_Teeth", nullptr, nullptr},
    {"dj_tcq", "Crcaks_Teeth", nullptr, nullptr},
    {"dj_qz", "Stone_Teeth", nullptr, nullptr},
    {"dj_cz", "Stone_Teeth", nullptr, nullptr},
    {"dj_zt01", "Hole_Teeth", nullptr, nullptr},
    {"dj_mfp", "Duan_Teeth", nullptr, nullptr},
    {"dj_nz01", "Leaf1_Teeth", nullptr, nullptr},
    {"dj_gou", "Gou_Teeth", nullptr, nullptr},
    {"dj_mian", "Mian_Teeth", nullptr, nullptr},
    {"dj_yaogao", nullptr, nullptr, "Sprite_Mouth_0"},
    {"dj_tz", nullptr, nullptr, "Sprite_Mouth_1"},
    {"dj_ys", nullptr, "0", nullptr},
    {"dj_pwj", nullptr, "0", nullptr},
    {"dj_xwj", nullptr, "0", nullptr},
    {"dj_jgq02", nullptr, "0", nullptr},
    {"dj_nkj01", nullptr, "0", nullptr},
    {"dj_xsg", nullptr, "0", nullptr},
    {"dj_zj_1", nullptr, "1", nullptr},
};

const PropTarget* findTarget(const std::string& prop) {
    for (const PropTarget& target : kTargets)
        if (prop == target.prop)
            return &target;
    return nullptr;
}

}  // namespace

engine::Node* findExact(engine::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        // Only descendants are compared; a root that itself bears the name is not returned.
        if (child->getName() == name)
            return child;
        if (engine::Node* found = findExact(child, name))
            return found;
    }
    return nullptr;
}

bool showFrame(engine::Node* node, const std::string& frame) {
    // A dynamic_cast of null gives null, so a null node falls through both tests and returns false
    // without a log line.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        return sprite->setSpriteFrame(frame);
    if (auto* image = dynamic_cast<engine::ImageView*>(node))
        return image->loadTexture(frame, engine::ImageKind::Frame);
    if (node)
        engine::log("treatment: %s shows no pictures, so not %s", node->getName().c_str(), frame.c_str());
    return false;
}

std::vector<engine::Node*> imageChildren(engine::Node* node) {
    std::vector<engine::Node*> images;
    if (!node)
        return images;
    // Direct children only; image widgets deeper in the tree are left out.
    for (engine::Node* child : node->getChildren())
        if (dynamic_cast<engine::ImageView*>(child))
            images.push_back(child);
    return images;
}

const char* propDefectKind(const std::string& propName) {
    const PropTarget* target = findTarget(propName);
    return target ? target->kind : nullptr;
}

const char* propHitArea(const std::string& propName) {
    const PropTarget* target = findTarget(propName);
    return target ? target->hitArea : nullptr;
}

const char* propMouthSprite(const std::string& propName) {
    const PropTarget* target = findTarget(propName);
    return target ? target->mouthSprite : nullptr;
}

}  // namespace treatment
