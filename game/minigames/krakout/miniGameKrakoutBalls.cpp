// The balls of the brick breaker: one step along the heading per frame, one collision test
// (walls, floor, paddle, then the one brick nearest to where the ball came from), and a hit
// reflects the heading about the surface normal and sets the ball just off the surface.
#include "game/minigames/krakout/miniGameKrakout.h"

#include "engine/scene/Sprite.h"
#include "game/minigames/krakout/miniBrickObj.h"
#include "game/minigames/krakout/miniKrakoutBallObj.h"
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniSound.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kClearance = 0.8f;  // how far off the surface a bounced ball is set
constexpr float kMinPaddleAngle = 10;
constexpr float kMaxPaddleAngle = 170;
constexpr float kSpinDegrees = 45;  // a paddle at full speed turns the ball by this much

}  // namespace

void miniGameKrakout::onBallsMoveStep(float dt) {
    for (std::size_t i = 0; i < balls_.size(); ++i) {
        miniKrakoutBallObj* ball = balls_[i];
        if (ball->getState() != miniKrakoutBallObj::kStateMoving)
            continue;
        const engine::Vec2 step = miniGameMath::getVectorBySpeedAndAngle(ball->getSpeed() * dt, ball->getHeading());
        engine::Vec2 position = ball->getPosition() + step;
        lastHitBrick_ = nullptr;
        engine::Vec2 contact, normal;
        const int code = checkCollide(position, ballRadius_, step, contact, normal);
        switch (code) {
        case kHitBrick:
            if (lastHitBrick_) {
                ball->resetSpeed();
                lastHitBrick_->onBallHitted();
            }
            break;
        case kHitFloor:
            ball->ballDestory();
            break;
        case kHitWall:
            ball->speedUp();
            miniSound::getInstance()->playGameSound("mini_se_hitted");
            break;
        case kHitPaddle:
            miniSound::getInstance()->playGameSound("mini_se_hitted");
            break;
        default:
            break;
        }
        if (code != kHitNothing) {
            // The step with its part along the normal turned round and its part along the
            // surface kept.
            const engine::Vec2 mirrored = miniGameMath::getSymmetry(contact - step, contact, contact + normal);
            float heading = miniGameMath::getOriginAngle(mirrored - contact);
            if (code == kHitPaddle && normal == engine::Vec2(0, 1) && dt > 0) {
                const float moved = paddleHistorySum() / kHistoryLength;
                heading -= moved / (dt * kPaddleSpeed) * kSpinDegrees;
                heading = std::clamp(heading, kMinPaddleAngle, kMaxPaddleAngle);
            }
            ball->setHeading(heading);
            position = contact + normal * (ballRadius_ + kClearance);
        }
        ball->setPosition(position);
    }
}

int miniGameKrakout::checkCollide(engine::Vec2& p, float r, const engine::Vec2& step, engine::Vec2& contact,
                                  engine::Vec2& normal) {
    const engine::Rect& area = playRect_;
    if (p.x - r < area.getMinX()) {
        p.x = area.getMinX() + r;
        contact = {area.getMinX(), p.y};
        normal = {1, 0};
        return kHitWall;
    }
    if (p.x + r > area.getMaxX()) {
        p.x = area.getMaxX() - r;
        contact = {area.getMaxX(), p.y};
        normal = {-1, 0};
        return kHitWall;
    }
    if (p.y - r < area.getMinY()) {
        p.y = area.getMinY() + r;
        contact = {p.x, area.getMinY()};
        normal = {0, 1};
        return kHitFloor;
    }
    if (p.y + r > area.getMaxY()) {
        p.y = area.getMaxY() - r;
        contact = {p.x, area.getMaxY()};
        normal = {0, -1};
        return kHitWall;
    }
    if (paddle_ && checkRectCollid(paddle_->getBoundingBox(), p, r, step, contact, normal))
        return kHitPaddle;
    miniBrickObj* brick = getNearestBrick(p - step);
    if (brick && checkRectCollid(brick->getBoundingBox(), p, r, step, contact, normal)) {
        lastHitBrick_ = brick;
        return kHitBrick;
    }
    return kHitNothing;
}

bool miniGameKrakout::checkRectCollid(const engine::Rect& rect, const engine::Vec2& p, float r, const engine::Vec2& step,
                                      engine::Vec2& contact, engine::Vec2& normal) const {
    const engine::Vec2 previous = p - step;
    const engine::Rect grown(rect.getMinX() - r, rect.getMinY() - r, rect.size.width + 2 * r, rect.size.height + 2 * r);
    if (!grown.containsPoint(p))
        return false;
    const engine::Vec2 topLeft(rect.getMinX(), rect.getMaxY()), topRight(rect.getMaxX(), rect.getMaxY());
    const engine::Vec2 bottomLeft(rect.getMinX(), rect.getMinY()), bottomRight(rect.getMaxX(), rect.getMinY());
    struct Edge {
        engine::Vec2 from, to, normal;
        engine::Vec2 nearest;
        float distance = 0;
    };
    // In the order that breaks ties.
    Edge edges[4] = {{topLeft, topRight, {0, 1}, {}},
                     {topRight, bottomRight, {1, 0}, {}},
                     {topLeft, bottomLeft, {-1, 0}, {}},
                     {bottomLeft, bottomRight, {0, -1}, {}}};
    const Edge* best = nullptr;
    for (Edge& edge : edges) {
        edge.distance = miniGameMath::ptolinesegdist(previous, edge.from, edge.to, edge.nearest);
        if (!best || edge.distance < best->distance)
            best = &edge;
    }
    contact = best->nearest;
    normal = best->normal;
    return true;
}

miniBrickObj* miniGameKrakout::getNearestBrick(const engine::Vec2& point) const {
    // Runs per ball per frame over the whole wall, so the square root is taken only when a
    // brick is nearer by the squared distance. The square root is monotonic, so no brick the
    // squares rule out could be nearer by the distance; and the choice is still made on the
    // distance itself, so two bricks whose distances round to the same value keep the earlier.
    miniBrickObj* nearest = nullptr;
    float best = 0, bestSquared = 0;
    for (miniBrickObj* brick : bricks_) {
        if (brick->getState() != miniBrickObj::kStateStanding)
            continue;
        const float squared = (brick->getPosition() - point).lengthSquared();
        if (nearest && !(squared < bestSquared))
            continue;
        const float distance = std::sqrt(squared);
        if (!nearest || distance < best) {
            nearest = brick;
            best = distance;
            bestSquared = squared;
        }
    }
    return nearest;
}
