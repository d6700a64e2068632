// The bot's play of the brick breaker. It holds one finger down for the whole game: the press
// kicks the ball off the paddle, then the finger's x steers the paddle.
//
// To win: kick up and to the side, then for the ball that reaches the paddle line first be
// there in time, moving so that the paddle's spin sends the ball where a short rehearsal of
// its flight (the game's own collision rules over the standing wall) breaks the most bricks;
// catch extra balls and missiles while no ball is at risk, ride a missile under the densest
// bricks before it fires, and never let a bomb touch the paddle. To lose: kick, then keep the
// paddle away from the ball until the last ball is gone.
#include "game/play/AutoplayMiniGames.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/krakout/miniBrickObj.h"
#include "game/minigames/krakout/miniGameKrakout.h"
#include "game/minigames/krakout/miniKrakoutBallObj.h"
#include "game/minigames/miniGameMath.h"
#include "game/play/GameProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Progress = Autoplay::Progress;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSpinFrames = 6;        // the paddle moves steadily this long before a hit
constexpr float kRehearsalSeconds = 8;
constexpr float kArrivalHorizon = 4;
constexpr float kShotOverhead = 0.3f;  // seconds a shot costs besides its flight

float paddleLine(const miniGameKrakout& game) {
    return game.getPaddle()->getBoundingBox().getMaxY() + miniGameKrakout::kBallRadius;
}

// A ball on its way down: where and when it reaches the paddle line.
struct Arrival {
    const miniKrakoutBallObj* ball = nullptr;
    float x = 0;
    float heading = 270;  // on arrival, after the side walls turned it
    float seconds = std::numeric_limits<float>::max();
};

// The standing wall as the rehearsal sees it.
struct SimBrick {
    engine::Rect box;
    engine::Vec2 centre;
    int type;
    int reward;
    bool gone = false;
};

// What breaking a brick is worth to the bot: a missile or more balls are worth many bricks.
float breakWorth(const SimBrick& brick) {
    switch (brick.reward) {
    case miniBrickObj::kRewardMissile: return 15;
    case miniBrickObj::kRewardBalls: return 8;
    default: return 1;
    }
}

std::vector<SimBrick> standingWall(const miniGameKrakout& game) {
    std::vector<SimBrick> wall;
    for (const miniBrickObj* brick : game.getBricks()) {
        if (brick->getState() != miniBrickObj::kStateStanding)
            continue;
        const engine::Size size = brick->getContentSize();
        const engine::Vec2 centre = brick->getPosition();
        wall.push_back({{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height}, centre,
                        brick->getBrickType(), brick->getRewardItem()});
    }
    return wall;
}


// The flight of one ball with the game's rules against the side and top walls and the
// standing bricks (the paddle, prizes and other balls left out), until it comes back down to
// the paddle line or the time runs out.
struct Flight {
    float worth = 0;    // bricks broken, prizes weighed in
    bool back = false;  // it reached the paddle line
    float x = 0, heading = 270, seconds = 0;
};

Flight fly(const miniGameKrakout& game, std::vector<SimBrick>& wall, engine::Vec2 position, float heading, float speed,
           float horizon) {
    const engine::Rect& area = game.getPlayRect();
    const float r = miniGameKrakout::kBallRadius, line = paddleLine(game);
    Flight flight;
    for (; flight.seconds < horizon; flight.seconds += kFrame) {
        const engine::Vec2 step = miniGameMath::getVectorBySpeedAndAngle(speed * kFrame, heading);
        engine::Vec2 p = position + step, contact, normal;
        bool hit = true;
        if (p.x - r < area.getMinX()) {
            contact = {area.getMinX(), p.y};
            normal = {1, 0};
            speed = std::min(speed + 50, miniKrakoutBallObj::kMaxSpeed);
        } else if (p.x + r > area.getMaxX()) {
            contact = {area.getMaxX(), p.y};
            normal = {-1, 0};
            speed = std::min(speed + 50, miniKrakoutBallObj::kMaxSpeed);
        } else if (p.y + r > area.getMaxY()) {
            contact = {p.x, area.getMaxY()};
            normal = {0, -1};
            speed = std::min(speed + 50, miniKrakoutBallObj::kMaxSpeed);
        } else if (p.y < line && step.y < 0) {
            flight.back = true;
            flight.x = p.x;
            flight.heading = heading;
            break;
        } else {
            SimBrick* nearest = nullptr;
            float best = 0;
            for (SimBrick& brick : wall) {
                const float distance = miniGameMath::GetPtToPtLen(brick.centre, position);
                if (!brick.gone && (!nearest || distance < best)) {
                    nearest = &brick;
                    best = distance;
                }
            }
            hit = nearest && game.checkRectCollid(nearest->box, p, r, step, contact, normal);
            if (hit) {
                speed = std::max(speed - 50, miniKrakoutBallObj::kMinSpeed);
                if (nearest->type == miniBrickObj::kIronType) {
                    nearest->type = 6;
                } else {
                    nearest->gone = true;
                    flight.worth += breakWorth(*nearest);
                }
            }
        }
        if (hit) {
            const engine::Vec2 mirrored = miniGameMath::getSymmetry(contact - step, contact, contact + normal);
            heading = miniGameMath::getOriginAngle(mirrored - contact);
            p = contact + normal * (r + 0.8f);
        }
        position = p;
    }
    return flight;
}

// How good a shot from the paddle line is: the bricks it breaks per second of flight.
float rehearse(const miniGameKrakout& game, std::vector<SimBrick> wall, const engine::Vec2& position, float heading,
               float speed) {
    const Flight flight = fly(game, wall, position, heading, speed, kRehearsalSeconds);
    return flight.worth / (flight.seconds + kShotOverhead);
}

// Every ball that comes down to the paddle line soon, flown through the bricks in its way,
// soonest first.
std::vector<Arrival> arrivals(const miniGameKrakout& game) {
    std::vector<Arrival> coming;
    const std::vector<SimBrick> wall = standingWall(game);
    const float line = paddleLine(game);
    for (const miniKrakoutBallObj* ball : game.getBalls()) {
        // Past the paddle already: gone whatever the paddle does.
        if (ball->getState() != miniKrakoutBallObj::kStateMoving || ball->getPositionY() < line - 1)
            continue;
        std::vector<SimBrick> bricks = wall;
        const Flight flight = fly(game, bricks, ball->getPosition(), ball->getHeading(), ball->getSpeed(), kArrivalHorizon);
        if (flight.back)
            coming.push_back({ball, flight.x, flight.heading, flight.seconds});
    }
    std::sort(coming.begin(), coming.end(), [](const Arrival& a, const Arrival& b) { return a.seconds < b.seconds; });
    return coming;
}

// The finger on the paddle line, at box x `x`.
engine::Vec2 fingerAt(const miniGameKrakout& game, float x) {
    return game.getBox()->convertToWorldSpace({x, game.getPaddle()->getPositionY()});
}

bool isLoaded(const engine::Node* missile) { return missile->getTag() == miniGameKrakout::kMissileLoaded; }

// How many standing bricks a missile fired from `x` would blast: it rises to the first brick
// across its path and blasts around its foot.
int blastWorth(const miniGameKrakout& game, const std::vector<SimBrick>& wall, float x, float rocketWidth,
               float rocketHeight) {
    float lowest = game.getPlayRect().getMaxY();
    for (const SimBrick& brick : wall)
        if (brick.box.getMaxX() >= x - rocketWidth / 2 && brick.box.getMinX() <= x + rocketWidth / 2)
            lowest = std::min(lowest, brick.box.getMinY());
    const engine::Vec2 blast(x, lowest - rocketHeight);
    int worth = 0;
    for (const SimBrick& brick : wall)
        if (miniGameMath::GetPtToPtLen(brick.centre, blast) <= miniGameKrakout::kBlastRadius)
            worth += brick.type == miniBrickObj::kIronType ? 3 : 1;
    return worth;
}

struct Pilot {
    bool toWin = true;
    bool down = false;
    engine::Vec2 finger;
    // The plan for the coming hit: the ball it is for, where the paddle meets it and how fast
    // the paddle moves then.
    const miniKrakoutBallObj* planned = nullptr;
    float impactX = 0;
    float velocity = 0;
    float plannedAt = -1;  // seconds before the hit when the plan was made
    int missilesSeen = 0;
    float missileClock = 0;  // seconds since the newest missile was caught

    Progress fly(Autoplay& bot) {
        miniGameKrakout* game = runningMiniGame<miniGameKrakout>();
        if (!game || game->getGameState() != MINI_GAME_STATE_PLAYING) {
            if (down)
                GameProbe::touchUp(finger);
            down = false;
            if (game)
                bot.say("score " + std::to_string(game->getScore()));
            return Progress::Done;
        }
        const float x = game->getPaddle()->getPositionX();
        if (toWin)
            takePictures(bot, *game);
        if (!down && settling_ < kSettleFrames) {
            ++settling_;  // the wall pops in while the ball rests
            return Progress::Pending;
        }
        if (!down) {
            // The kick: where a rehearsal breaks the most, or (to lose) anywhere.
            const engine::Vec2 ball = game->getBalls().empty() ? engine::Vec2{x, 170} : game->getBalls().front()->getPosition();
            const float angle = toWin ? bestKick(*game, ball) : 60;
            finger = game->getBox()->convertToWorldSpace(ball + miniGameMath::getVectorBySpeedAndAngle(300, angle));
            GameProbe::touchDown(finger);
            down = true;
            return Progress::Pending;
        }
        const float target = toWin ? winningX(*game, x) : losingX(*game);
        const float low = game->getPlayRect().getMinX(), high = game->getPlayRect().getMaxX();
        finger = fingerAt(*game, std::clamp(target, low, high));
        GameProbe::touchMove(finger);
        return Progress::Pending;
    }

    static float bestKick(const miniGameKrakout& game, const engine::Vec2& ball) {
        const std::vector<SimBrick> wall = standingWall(game);
        float best = -1, angle = 90;
        for (float heading = 46; heading <= 134; heading += 4) {
            const float worth = rehearse(game, wall, ball, heading, miniKrakoutBallObj::kMinSpeed);
            if (worth > best) {
                best = worth;
                angle = heading;
            }
        }
        return angle;
    }

    float winningX(const miniGameKrakout& game, float x) {
        trackMissiles(game);
        const std::vector<Arrival> coming = arrivals(game);
        const Arrival first = coming.empty() ? Arrival{} : coming.front();
        const Arrival* second = coming.size() > 1 ? &coming[1] : nullptr;
        const float half = game.getPaddle()->getContentSize().width / 2;
        float target = x;
        if (first.ball) {
            // A new plan for each approach: another ball, or this one back after a bounce.
            if (first.ball != planned || first.seconds > lastSeconds_ + 2 * kFrame)
                plan(game, first, second);
            lastSeconds_ = first.seconds;
            const int framesLeft = static_cast<int>(std::ceil(first.seconds / kFrame));
            // The plan's impact follows the ball as the prediction is renewed.
            impactX = std::clamp(impactX + (first.x - plannedX_), first.x - half + 14, first.x + half - 14);
            plannedX_ = first.x;
            if (framesLeft <= kSpinFrames + 1 && velocity != 0)
                target = x + velocity * kFrame;
            else
                target = impactX - velocity * kFrame * kSpinFrames;
        }
        // Time to spare before the ball needs the paddle: fetch a prize, or aim a missile.
        const float prize = prizeToCatch(game, x, first);
        if (!std::isnan(prize)) {
            target = prize;
        } else {
            const float spare = first.ball ? first.seconds - std::fabs(first.x - x) / miniGameKrakout::kPaddleSpeed : 10;
            const float aim = spare > 0.7f ? missileAim(game) : std::numeric_limits<float>::quiet_NaN();
            if (!std::isnan(aim) && (!first.ball || std::fabs(aim - first.x) / miniGameKrakout::kPaddleSpeed < spare - 0.4f))
                target = aim;
        }
        const float dodged = dodgeBombs(game, x, target);
        return dodged;
    }

    // Chooses where the ball should go next and how the paddle must move to send it there.
    void plan(const miniGameKrakout& game, const Arrival& first, const Arrival* second) {
        planned = first.ball;
        plannedAt = first.seconds;
        plannedX_ = first.x;
        impactX = first.x;
        velocity = 0;
        if (second && second->seconds - first.seconds < 1.2f) {
            // Another ball close behind: no run-up, and meet this one with the paddle's end
            // nearest to the next.
            const float reach = game.getPaddle()->getContentSize().width / 2 - 14;
            impactX = std::clamp(second->x, first.x - reach, first.x + reach);
            return;
        }
        const float pure = 360 - first.heading;
        const std::vector<SimBrick> wall = standingWall(game);
        const engine::Vec2 start(first.x, paddleLine(game) + 0.8f);
        float best = -1;
        for (int spin = -45; spin <= 45; spin += 3) {
            if (spin != 0 && std::abs(spin) < 12)
                continue;  // too slow: a finger within 3 points of the paddle does not move it
            const float heading = std::clamp(pure - static_cast<float>(spin), 10.0f, 170.0f);
            if (heading < 25 || heading > 155)
                continue;  // too flat: a long way back
            const float speed = spin / 45.0f * miniGameKrakout::kPaddleSpeed;
            // The run-up must fit between the walls.
            const float from = first.x - speed * kFrame * kSpinFrames;
            const float margin = game.getPaddle()->getContentSize().width / 2;
            if (from < game.getPlayRect().getMinX() + margin || from > game.getPlayRect().getMaxX() - margin)
                continue;
            const float worth = rehearse(game, wall, start, heading, first.ball->getSpeed()) - (spin == 0 ? 0 : 0.01f);
            if (worth > best) {
                best = worth;
                velocity = speed;
            }
        }
    }

    void trackMissiles(const miniGameKrakout& game) {
        int loaded = 0;
        for (const engine::Sprite* missile : game.getMissiles())
            loaded += isLoaded(missile);
        if (loaded > missilesSeen)
            missileClock = 0;
        missilesSeen = loaded;
        missileClock += kFrame;
    }

    // With a missile about to fire, the x under the most bricks; NaN otherwise.
    float missileAim(const miniGameKrakout& game) const {
        const engine::Sprite* ready = nullptr;
        for (const engine::Sprite* missile : game.getMissiles())
            if (isLoaded(missile))
                ready = missile;
        if (!ready || missileClock < 1.5f)
            return std::numeric_limits<float>::quiet_NaN();
        const std::vector<SimBrick> wall = standingWall(game);
        const engine::Size rocket = ready->getContentSize();
        const float half = game.getPaddle()->getContentSize().width / 2;
        float bestX = std::numeric_limits<float>::quiet_NaN();
        int best = 0;
        for (float x = game.getPlayRect().getMinX() + half; x <= game.getPlayRect().getMaxX() - half; x += 10) {
            const int worth = blastWorth(game, wall, x, rocket.width, rocket.height);
            if (worth > best) {
                best = worth;
                bestX = x;
            }
        }
        return bestX;
    }

    // The x of the good prize the paddle can catch first and still be back under the coming
    // ball in time, or NaN.
    static float prizeToCatch(const miniGameKrakout& game, float paddleX, const Arrival& first) {
        const engine::Rect paddle = game.getPaddle()->getBoundingBox();
        const float fall = miniGameKrakout::kPrizeFallSpeed, speed = miniGameKrakout::kPaddleSpeed;
        const float ballReach = paddle.size.width / 2 - 14;
        float best = std::numeric_limits<float>::quiet_NaN(), soonest = std::numeric_limits<float>::max();
        for (const engine::Sprite* prize : game.getPrizes()) {
            if (prize->getTag() == miniBrickObj::kRewardBomb)
                continue;
            const engine::Rect box = prize->getBoundingBox();
            const float from = std::max(0.0f, box.getMinY() - paddle.getMaxY()) / fall;  // catchable from
            const float until = (box.getMaxY() - paddle.getMinY()) / fall;             // and until
            const float reach = (box.size.width + paddle.size.width) / 2 - 12;
            const float there = std::max(0.0f, std::fabs(box.getMidX() - paddleX) - reach) / speed;
            if (until <= 0.05f || there > until - 0.05f || from > 4)
                continue;
            const float caught = std::max(from, there);
            if (first.ball) {
                const float back = std::max(0.0f, std::fabs(box.getMidX() - first.x) - ballReach) / speed;
                if (caught + back > first.seconds - 0.12f)
                    continue;  // the ball would fall while the paddle fetches it: the ball first
            }
            if (caught < soonest) {
                soonest = caught;
                best = box.getMidX();
            }
        }
        return best;
    }

    // Keeps the paddle from touching a bomb: it crosses a bomb's column only when it is
    // through before the bomb comes down to it, and otherwise waits on its own side.
    static float dodgeBombs(const miniGameKrakout& game, float paddleX, float target) {
        const engine::Rect paddle = game.getPaddle()->getBoundingBox();
        const float half = paddle.size.width / 2, margin = 14;
        for (const engine::Sprite* prize : game.getPrizes()) {
            if (prize->getTag() != miniBrickObj::kRewardBomb)
                continue;
            const engine::Rect bomb = prize->getBoundingBox();
            if (bomb.getMaxY() < paddle.getMinY() - 2 || bomb.getMinY() > paddle.getMaxY() + 200)
                continue;  // gone by, or still far up
            const float left = bomb.getMinX() - half - margin, right = bomb.getMaxX() + half + margin;
            const float reach = std::max(0.0f, bomb.getMinY() - paddle.getMaxY()) / miniGameKrakout::kPrizeFallSpeed;
            const bool fromLeft = paddleX <= bomb.getMidX();
            if (paddleX > left && paddleX < right) {
                // Under it: out the near side, unless a wall is in the way there.
                const float lowest = game.getPlayRect().getMinX() + half, highest = game.getPlayRect().getMaxX() - half;
                const bool leftOpen = left >= lowest, rightOpen = right <= highest;
                target = (fromLeft && leftOpen) || !rightOpen ? left : right;
                continue;
            }
            const bool crosses = fromLeft ? target > left : target < right;
            const float through = (fromLeft ? right - paddleX : paddleX - left) / miniGameKrakout::kPaddleSpeed;
            if (crosses && through > reach - 0.15f)
                target = fromLeft ? left : right;
        }
        return target;
    }

    float losingX(const miniGameKrakout& game) const {
        const std::vector<Arrival> coming = arrivals(game);
        const engine::Rect& area = game.getPlayRect();
        if (coming.empty())
            return game.getPaddle()->getPositionX();
        const Arrival& first = coming.front();
        return first.x < area.getMidX() ? area.getMaxX() : area.getMinX();
    }

    // Pictures of the moments worth seeing, once each: the wall with the resting ball, a
    // prize falling, a missile counting down on the paddle, several balls in play.
    void takePictures(Autoplay& bot, const miniGameKrakout& game) {
        auto once = [&bot](bool& taken, bool now, const char* label, const char* text) {
            if (taken || !now)
                return;
            taken = true;
            bot.tell(text, std::string("krakout-win-") + label);
        };
        once(wallShot_, settling_ == kSettleFrames - 1, "wall", "the wall, the ball resting on the paddle");
        once(prizeShot_, !game.getPrizes().empty() && game.getPrizes().front()->getScale() >= 1, "prize", "a prize falling");
        bool counting = false;
        for (const engine::Sprite* missile : game.getMissiles()) {
            const engine::Node* number = missile->getChildByTag(87);
            counting = counting || (isLoaded(missile) && number && number->isVisible());
        }
        once(missileShot_, counting, "missile", "a missile counting down on the paddle");
        int moving = 0;
        for (const miniKrakoutBallObj* ball : game.getBalls())
            moving += ball->getState() == miniKrakoutBallObj::kStateMoving;
        once(ballsShot_, moving >= 3, "balls", "several balls in play");
    }

    static constexpr int kSettleFrames = 24;
    int settling_ = 0;
    bool wallShot_ = false, prizeShot_ = false, missileShot_ = false, ballsShot_ = false;
    float plannedX_ = 0;
    float lastSeconds_ = 0;
};

Autoplay::Action pilot(bool toWin) {
    auto state = std::make_shared<Pilot>();
    state->toWin = toWin;
    return [state](Autoplay& bot, std::string& why) {
        if (!runningMiniGame<miniGameKrakout>() && !state->down) {
            why = "the brick breaker is not running";
            return Progress::Failed;
        }
        return state->fly(bot);
    };
}

}  // namespace

MiniGameAutoplay krakoutAutoplay() { return {{pilot(true)}, {pilot(false)}, {}}; }
