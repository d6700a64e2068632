#pragma once

// The full screens GameManager::execute switches between.
enum ExecuteType {
    ExecuteType_Logo = 0,     // UILogo
    ExecuteType_Head = 1,     // UIHead, the main menu
    ExecuteType_SelRole = 2,  // UISelRole, the patient selection
    ExecuteType_Teeth = 3,    // UITeeth, the treatment scene
};

// The transition of a switch; only "none" exists.
enum ExecuteEffect {
    ExecuteEffect_None = 0,
};

// Broadcast codes of GameManager::sendNotify.
inline constexpr unsigned kNotifyGoldChanged = 0x10001;  // the stored gold changed
