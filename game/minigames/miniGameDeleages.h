#pragma once

namespace engine {
class Ref;
}

// The callbacks the pieces of a game send to the game that made them. Each takes the sending
// piece and does nothing unless the game overrides it; the game passes itself as the delegate.

class miniHamsterObjDeleage {
public:
    virtual ~miniHamsterObjDeleage() = default;
    virtual void onClickedHamsterObj(engine::Ref*) {}
    virtual void onObjDisappeared(engine::Ref*) {}
};

class miniFlyBirdObjDeleage {
public:
    virtual ~miniFlyBirdObjDeleage() = default;
    virtual void onEatTagObj(engine::Ref*) {}
};

class miniAirJumpObjDeleage {
public:
    virtual ~miniAirJumpObjDeleage() = default;
    virtual void onEatTagObj(engine::Ref*) {}
};

class miniFindDiffObjDeleage {
public:
    virtual ~miniFindDiffObjDeleage() = default;
    virtual void onClickedHamsterObj(engine::Ref*) {}  // declared for symmetry; the game does not use it
};

class miniFishObjDeleage {
public:
    virtual ~miniFishObjDeleage() = default;
    virtual void onCatchFishObj(engine::Ref*) {}
    virtual void onObjDisappeared(engine::Ref*) {}
};

class miniBrickObjDeleage {
public:
    virtual ~miniBrickObjDeleage() = default;
    virtual void onBreakTagBrick(engine::Ref*) {}
    virtual void onBrickDestoryed(engine::Ref*) {}
};

class miniKrakoutBallDeleage {
public:
    virtual ~miniKrakoutBallDeleage() = default;
    virtual void onBallDestoryed(engine::Ref*) {}
};
