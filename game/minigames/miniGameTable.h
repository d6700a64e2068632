#pragma once

class miniBaseGame;

// The pack's eight games by index. The frame keeps names and targets; each game's folder
// supplies its create function in its own file (game/minigames/<folder>/<class>Entry.cpp),
// which returns nullptr until the game is built: the pack then logs and launches nothing.
using miniGameCreateFunc = miniBaseGame* (*)();

struct miniGameEntry {
    const char* className;  // what scripts and the bot see while the game runs
    const char* folder;     // game/minigames/<folder>
    int targetScore;        // a score of at least this wins
    miniGameCreateFunc create;
};

inline constexpr int kMiniGameCount = 8;

// The entry of an index; an index outside 0 to 7 gives entry 0, as the pack launches it.
const miniGameEntry& getMiniGameEntry(int index);
// Replaces the create function of an index (tests launch a game of their own); returns the
// one it replaced. Out-of-range indices are ignored and return nullptr.
miniGameCreateFunc setMiniGameCreateFunc(int index, miniGameCreateFunc create);

// One per game, each defined in its folder's entry file.
miniBaseGame* createMiniGameJewels();
miniBaseGame* createMiniGameHamster();
miniBaseGame* createMiniGameFlyBird();
miniBaseGame* createMiniGameAirJump();
miniBaseGame* createMiniGameFindDiff();
miniBaseGame* createMiniGameFishing();
miniBaseGame* createMiniGameKrakout();
miniBaseGame* createMiniGameDart();
