/*
 * Maps linear progress onto easing curves and runs an inner action on the result. The public curve
 * functions go through pinEnds, so their formulas matter only strictly between 0 and 1; easeValue
 * selects one by enum for the header's CurveEase. EaseAction takes over the inner action's
 * duration and passes start and stop on to it.
 */
#include "engine/actions/Ease.h"

#include "engine/base/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves swing out: easeBackIn dips to about -0.1 near t = 0.42.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// 2^(10 t) rescaled to run from exactly 0 to exactly 1: the bare 2^(10 (t - 1)) starts at
// 2^-10, a visible jump on the first frame, and never quite reaches 0.
float exponentialIn(float t) { return (std::exp2(10 * t) - 1) / 1023.0f; }

// Four parabolas that meet at 1, at t = 1/2.75, 2/2.75 and 2.5/2.75. Between those hits the curve
// drops to 0.75, 0.9375 and 0.984375.
float bounceOut(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Every curve starts and stops exactly where its action does, whatever its rounding.
template <typename Curve>
float pinEnds(float t, Curve curve) {
    // Progress outside [0, 1] is clamped as well. Without the pin at 1 the elastic formula would
    // end near 1.0005.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return curve(t);
}

}  // namespace

float easeExponentialIn(float t) {
    return pinEnds(t, [](float x) {
        return exponentialIn(x);
    });
}

float easeExponentialOut(float t) {
    return pinEnds(t, [](float x) {
        // An Out curve is its In curve played backwards, 1 - f(1 - x).
        return 1 - exponentialIn(1 - x);
    });
}

float easeExponentialInOut(float t) {
    return pinEnds(t, [](float x) {
        // Two half-size curves that meet at 0.5.
        return x < 0.5f ? exponentialIn(2 * x) / 2 : 1 - exponentialIn(2 - 2 * x) / 2;
    });
}

float easeSineIn(float t) {
    return pinEnds(t, [](float x) {
        return 1 - std::cos(x * kPi / 2);
    });
}

float easeSineOut(float t) {
    return pinEnds(t, [](float x) {
        return std::sin(x * kPi / 2);
    });
}

float easeSineInOut(float t) {
    return pinEnds(t, [](float x) {
        return (1 - std::cos(x * kPi)) / 2;
    });
}

float easeBackIn(float t) {
    return pinEnds(t, [](float x) {
        return x * x * ((kBackOvershoot + 1) * x - kBackOvershoot);
    });
}

float easeBackOut(float t) {
    return pinEnds(t, [](float x) {
        const float u = x - 1;
        return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    });
}

float easeBounceOut(float t) {
    return pinEnds(t, [](float x) {
        return bounceOut(x);
    });
}

float easeElasticOut(float t) {
    return pinEnds(t, [](float x) {
        // The quarter-period shift makes the sine -1 at x = 0, so the curve starts from 0.
        return std::exp2(-10 * x) * std::sin((x - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod) + 1;
    });
}

float easeIn(float t, float rate) {
    return pinEnds(t, [&](float x) {
        return std::pow(x, rate);
    });
}

float easeOut(float t, float rate) {
    return pinEnds(t, [&](float x) {
        // A rate of 0 or less falls back to linear, which avoids dividing by zero. Rate 2 turns
        // 0.25 into 0.5.
        return rate > 0 ? std::pow(x, 1 / rate) : x;
    });
}

float easeInOut(float t, float rate) {
    return pinEnds(t, [&](float x) {
        x *= 2;
        // With rate 2, 0.25 becomes 0.125 and 0.75 becomes 0.875.
        return x < 1 ? std::pow(x, rate) / 2 : 1 - std::pow(2 - x, rate) / 2;
    });
}

float easeValue(EaseCurve curve, float t) {
    switch (curve) {
    case EaseCurve::ExponentialIn: return easeExponentialIn(t);
    case EaseCurve::ExponentialOut: return easeExponentialOut(t);
    case EaseCurve::ExponentialInOut: return easeExponentialInOut(t);
    case EaseCurve::SineIn: return easeSineIn(t);
    case EaseCurve::SineOut: return easeSineOut(t);
    case EaseCurve::SineInOut: return easeSineInOut(t);
    case EaseCurve::BackIn: return easeBackIn(t);
    case EaseCurve::BackOut: return easeBackOut(t);
    case EaseCurve::BounceOut: return easeBounceOut(t);
    case EaseCurve::ElasticOut: return easeElasticOut(t);
    }
    // Reached only for a value outside the enumerators; progress then stays linear.
    return t;
}

bool EaseAction::initWithAction(ActionInterval* inner) {
    if (!inner) {
        log("EaseAction: no inner action to ease");
        return false;
    }
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is driven through update, not step, so it has to be given its target here.
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
