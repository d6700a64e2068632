// The actions of the props that work on the mouth as a whole: until they are built, such a
// prop dropped on the mouth goes back to the bar.
#include "game/treatment/UITeeth.h"

#include "engine/base/Log.h"
#include "game/treatment/TreatmentNodes.h"

bool UITeeth::startMouthAction(const std::string& propName, const engine::Vec2&) {
    if (!treatment::propHitArea(propName) && !treatment::propMouthSprite(propName))
        return false;
    engine::log("UITeeth: %s does not work on the mouth yet", propName.c_str());
    propMoveOldPos(true);
    return true;
}
