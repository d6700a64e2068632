#pragma once

#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameTable.h"
#include "game/play/Autoplay.h"

#include <string>
#include <vector>

namespace gametest {

class HeadlessGame;

// A game of the pack with the real frame (HUD, 60 s timer, count-in, quitting, game over) and
// no field: the test sets its score and ends it. It counts what its touch handler saw.
class TestMiniGame : public miniBaseGame {
public:
    static constexpr float kSeconds = 60;

    static TestMiniGame* create();
    // The test game in the open pack, or nullptr.
    static TestMiniGame* running();

    void update(float dt) override;  // the clock runs in state 1; at 0 the game ends
    bool onTouchBegan(engine::Touch* touch) override;
    void gameStart() override;

    int touchesBeforePlay = 0;
    int touchesWhilePlaying = 0;
    int starts = 0;  // times gameStart ran

protected:
    TestMiniGame() = default;
    bool init() override;
};

// Puts TestMiniGame in the table slot `index` for the scope; the slot's own create function
// comes back at scope exit.
class ScopedTestMiniGame {
public:
    explicit ScopedTestMiniGame(int index);
    ~ScopedTestMiniGame();
    ScopedTestMiniGame(const ScopedTestMiniGame&) = delete;
    ScopedTestMiniGame& operator=(const ScopedTestMiniGame&) = delete;

private:
    int index_;
    miniGameCreateFunc previous_;
};

// From a freshly launched game: past the logo to the idle main menu (about 7.3 s).
void reachMenu(HeadlessGame& game);
// Taps the menu's (or the patient selection's) "Button_Mini" and lets the selector pop in;
// false and `why` when the selector is not up.
bool openPackSelector(HeadlessGame& game, std::string* why = nullptr);
// Opens game `index` (0 to 7) with the real frame: the launched game from the menu through the
// selector's button, as a player would. The game is counting in; nullptr and `why` when
// it did not start. `reachMenu` first when the game still shows the logo.
miniBaseGame* openMiniGameAt(HeadlessGame& game, int index, std::string* why = nullptr);
// Steps past the count-in: the game is playing (state 1) afterwards.
void skipCountIn(HeadlessGame& game);
// The running game of the open pack, or nullptr.
miniBaseGame* runningMiniGame();
// Polls a play's bot actions once a frame, as the bot does, each until it is no longer pending
// or `maxFrames` frames have passed; a test failure for each that did not end Done. The running
// game's score afterwards, or -1 when no game is running.
int playOut(HeadlessGame& game, std::vector<Autoplay::Action> actions, int maxFrames);
// One round of a game's bot: opens game `index`, skips its count-in and plays `actions` out.
// The score, or -1 and a test failure naming why when the game did not open.
int playRound(HeadlessGame& game, int index, std::vector<Autoplay::Action> actions, int maxFrames);
// Waits out a won game-over screen's prize and taps its OK; a test failure when OK is not there.
void takePrize(HeadlessGame& game);

inline constexpr double kCountInSeconds = 2.25;  // ready 1.3 s + go 0.9 s
inline constexpr double kPopInSeconds = 0.35;    // a pack panel's pop-in
inline constexpr double kPressSeconds = 0.35;    // a game button's press before it launches
inline constexpr double kPrizeSeconds = 4.0;     // a won game-over screen until OK works

}  // namespace gametest
