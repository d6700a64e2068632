#pragma once

#include "game/minigames/miniBaseGame.h"

// The pack's frame without a game: the HUD, the count-in, a running clock, over the shared
// backdrop. Scripts and the gallery show the frame with it before any game is built, and the
// game-over screens above it.
class MiniGamePreview : public miniBaseGame {
public:
    static MiniGamePreview* create();
    void update(float dt) override;
    std::string getGameClassName() const override { return "MiniGamePreview"; }

protected:
    MiniGamePreview() = default;
    bool init() override;
};

namespace minigamepreview {

// Opens the pack over the current screen as a host does, with the preview game running in it
// (counting in); false and `why` when the pack cannot open.
bool openWithPreview(std::string& why);
// The same, then ends the game at once: a win (score = target) or a quit.
bool openGameOver(bool won, std::string& why);

}  // namespace minigamepreview
