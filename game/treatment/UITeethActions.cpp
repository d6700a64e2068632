// What a released prop does. Each prop's own treatment of the teeth and the mouth plugs in
// here; until a prop has one, a prop dropped on its target says so and goes back to the bar.
#include "game/treatment/UITeeth.h"

#include "engine/base/Log.h"

void UITeeth::startPropAction(const std::string& propName, const engine::Vec2&) {
    if (objectCollision(propName))
        engine::log("UITeeth: %s was used on its target", propName.c_str());
    propMoveOldPos(true);
}
