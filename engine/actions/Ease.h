#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Retained.h"

namespace engine {

// Easing curves: progress in [0, 1] to eased progress. Every curve gives exactly 0 at 0 and
// exactly 1 at 1 (back and elastic overshoot in between).
float easeExponentialIn(float t);
float easeExponentialOut(float t);
float easeExponentialInOut(float t);
float easeSineIn(float t);
float easeSineOut(float t);
float easeSineInOut(float t);
float easeBackIn(float t);
float easeBackOut(float t);
float easeBounceOut(float t);
float easeElasticOut(float t);
float easeIn(float t, float rate);   // t^rate
float easeOut(float t, float rate);  // t^(1/rate)
float easeInOut(float t, float rate);

// Runs an inner action with its progress passed through a curve; same duration as the inner.
class EaseAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { inner_->update(ease(t)); }
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    EaseAction() = default;
    bool initWithAction(ActionInterval* inner);
    virtual float ease(float t) const = 0;
    Retained<ActionInterval> inner_;
};

enum class EaseCurve { ExponentialIn, ExponentialOut, ExponentialInOut, SineIn, SineOut, SineInOut, BackIn, BackOut,
                       BounceOut, ElasticOut };

float easeValue(EaseCurve curve, float t);

// One class per curve (EaseSineOut and the others below). reverse() runs the inner's reverse
// with the mirrored curve (in <-> out), so the motion plays back exactly; nullptr for curves
// without a mirror here (bounce and elastic) or an inner without a reverse.
template <EaseCurve kCurve>
class CurveEase final : public EaseAction {
public:
    // Autoreleased; nullptr, logged, for a null inner action.
    static CurveEase* create(ActionInterval* inner) {
        auto* action = new CurveEase();
        if (!action->initWithAction(inner)) {
            action->release();
            return nullptr;
        }
        action->autorelease();
        return action;
    }
    CurveEase* clone() const override { return create(inner_->clone()); }
    FiniteTimeAction* reverse() const override;

private:
    CurveEase() = default;
    float ease(float t) const override { return easeValue(kCurve, t); }
};

using EaseExponentialIn = CurveEase<EaseCurve::ExponentialIn>;
using EaseExponentialOut = CurveEase<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = CurveEase<EaseCurve::ExponentialInOut>;
using EaseSineIn = CurveEase<EaseCurve::SineIn>;
using EaseSineOut = CurveEase<EaseCurve::SineOut>;
using EaseSineInOut = CurveEase<EaseCurve::SineInOut>;
using EaseBackIn = CurveEase<EaseCurve::BackIn>;
using EaseBackOut = CurveEase<EaseCurve::BackOut>;
using EaseBounceOut = CurveEase<EaseCurve::BounceOut>;
using EaseElasticOut = CurveEase<EaseCurve::ElasticOut>;

enum class RateCurve { In, Out, InOut };

// Power curves with a rate: EaseIn (t^rate), EaseOut (t^(1/rate)), EaseInOut.
template <RateCurve kCurve>
class RateEase final : public EaseAction {
public:
    static RateEase* create(ActionInterval* inner, float rate) {
        auto* action = new RateEase();
        if (!action->initWithAction(inner)) {
            action->release();
            return nullptr;
        }
        action->rate_ = rate;
        action->autorelease();
        return action;
    }
    RateEase* clone() const override { return create(inner_->clone(), rate_); }
    float getRate() const { return rate_; }

private:
    RateEase() = default;
    float ease(float t) const override {
        switch (kCurve) {
        case RateCurve::In: return easeIn(t, rate_);
        case RateCurve::Out: return easeOut(t, rate_);
        case RateCurve::InOut: return easeInOut(t, rate_);
        }
        return t;
    }
    float rate_ = 1;
};

using EaseIn = RateEase<RateCurve::In>;
using EaseOut = RateEase<RateCurve::Out>;
using EaseInOut = RateEase<RateCurve::InOut>;

namespace detail {
// The curve that plays a curve backwards: f'(t) = 1 - f(1 - t); In and Out swap.
constexpr EaseCurve mirrored(EaseCurve curve) {
    switch (curve) {
    case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
    case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
    case EaseCurve::SineIn: return EaseCurve::SineOut;
    case EaseCurve::SineOut: return EaseCurve::SineIn;
    case EaseCurve::BackIn: return EaseCurve::BackOut;
    case EaseCurve::BackOut: return EaseCurve::BackIn;
    default: return curve;
    }
}
constexpr bool hasMirror(EaseCurve curve) { return curve != EaseCurve::BounceOut && curve != EaseCurve::ElasticOut; }
}  // namespace detail

template <EaseCurve kCurve>
FiniteTimeAction* CurveEase<kCurve>::reverse() const {
    if constexpr (!detail::hasMirror(kCurve)) {
        return nullptr;
    } else {
        auto* back = dynamic_cast<ActionInterval*>(inner_->reverse());
        return back ? CurveEase<detail::mirrored(kCurve)>::create(back) : nullptr;
    }
}

}  // namespace engine
