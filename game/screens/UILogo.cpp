/*
 * Shows the logo layout and, after the delay, asks the game manager for the main menu, even if the
 * layout failed to load.
 */
#include "game/screens/UILogo.h"

#include "engine/actions/Actions.h"
#include "game/app/GameManager.h"
#include "game/ui/BaseNode.h"

void UILogo::onCreate(void*) {
    if (BaseNode* root = LoadUIFile("UILogo.csb"))
        addChild(root);
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSeconds), engine::CallFunc::create([] {
        GameManager::getInstance()->execute(ExecuteType_Head, nullptr);
    })));
}
