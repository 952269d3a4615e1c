#include "kits/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "kits/tween/Easing.h"

namespace Tween {
namespace {

// A boundary (end of the delay, end of a loop) counts as reached this close to it, so that
// summed frame deltas such as 18 x 1/60 reach 0.3 in the 18th frame despite rounding.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Tweener::Tweener(Engine::Object* target, float duration)
    : m_duration(std::isfinite(duration) ? duration : 0.0f), m_amplitude(Easing::DefaultAmplitude(kDefaultEase)) {
    if (target) {
        m_hasTarget = true;
        m_target = target;
        m_targetRaw = target;
        if (auto* go = dynamic_cast<Engine::GameObject*>(target))
            m_owner = go;
        else if (auto* c = dynamic_cast<Engine::Component*>(target))
            m_owner = c->gameObject();
    }
}

Tweener::~Tweener() = default;

TweenPtr Tweener::SetEase(Ease ease) { return SetEase(ease, Easing::DefaultAmplitude(ease)); }

TweenPtr Tweener::SetEase(Ease ease, float amplitude) {
    m_ease = ease;
    m_amplitude = std::isfinite(amplitude) ? amplitude : Easing::DefaultAmplitude(ease);
    return shared_from_this();
}

TweenPtr Tweener::SetDelay(float seconds) {
    m_delay = (std::isfinite(seconds) && seconds > 0) ? seconds : 0.0f;
    return shared_from_this();
}

TweenPtr Tweener::SetLoops(int loops, LoopType type) {
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
    return shared_from_this();
}

TweenPtr Tweener::SetRelative(bool relative) {
    m_relative = relative;
    return shared_from_this();
}

TweenPtr Tweener::SetUpdate(bool ignoreTimeScale) {
    m_unscaled = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tweener::OnComplete(Callback callback) {
    m_onComplete = std::move(callback);
    return shared_from_this();
}

TweenPtr Tweener::OnUpdate(Callback callback) {
    // Replacing the callback from inside itself must not destroy the function while it runs.
    if (m_inOnUpdate) {
        m_pendingOnUpdate = std::move(callback);
        m_hasPendingOnUpdate = true;
    } else {
        m_onUpdate = std::move(callback);
    }
    return shared_from_this();
}

bool Tweener::IsActive() const { return m_state == State::Active && TargetAlive(); }

void Tweener::Register(int64_t frame) {
    m_state = State::Active;
    m_createdFrame = frame;
}

void Tweener::Kill(bool complete) {
    if (m_state != State::Active) return;
    if (!complete || !TargetAlive()) {
        m_state = State::Killed;
        return;
    }
    if (!m_started) {
        m_started = true;
        Capture();
    }
    int64_t last = m_loops >= 0 ? int64_t(m_loops) - 1 : m_completedLoops;
    m_completedLoops = last + 1;
    ApplyAt(1.0, last);
    Finish();
}

void Tweener::ApplyAt(double share, int64_t loopIndex) {
    double p = share;
    if (m_loopType == LoopType::Yoyo && (loopIndex & 1)) p = 1.0 - share;
    float eased = Easing::Evaluate(m_ease, float(p), m_amplitude);
    Apply(eased, m_loopType == LoopType::Incremental ? loopIndex : 0);
}

void Tweener::CallOnUpdate() {
    if (!m_onUpdate) return;
    m_inOnUpdate = true;
    m_onUpdate();
    m_inOnUpdate = false;
    if (m_hasPendingOnUpdate) {
        m_hasPendingOnUpdate = false;
        m_onUpdate = std::move(m_pendingOnUpdate);
        m_pendingOnUpdate = nullptr;
    }
}

void Tweener::Finish() {
    m_state = State::Completed;
    // Moved out first: the callback may replace it, and its captures are released after.
    Callback done = std::move(m_onComplete);
    m_onComplete = nullptr;
    if (done) done();
}

void Tweener::Advance(double dt) {
    if (!TargetAlive()) {
        // The target is gone: stop quietly, touching nothing and calling nothing.
        m_state = State::Killed;
        return;
    }
    if (!(dt > 0)) {
        // No time passed (time scale 0, the background): a playing tween leaves its value
        // alone rather than writing the same number again.
        if (m_started) return;
        dt = 0;
    }
    m_elapsed += dt;
    if (!m_started) {
        if (m_elapsed < double(m_delay) - kTimeEpsilon) return;
        m_elapsed = std::max(0.0, m_elapsed - double(m_delay));
        m_started = true;
        Capture();
    }

    const double duration = m_duration;
    // Shorter than the time resolution counts as no length at all.
    const bool instant = duration <= kTimeEpsilon;
    if (instant || m_elapsed >= duration - kTimeEpsilon) {
        // One or more loops ended in this frame (several when a frame is longer than a loop).
        int64_t ended = 1;
        if (!instant) ended = int64_t(std::clamp(std::floor((m_elapsed + kTimeEpsilon) / duration), 1.0, 1e15));
        // A loop of no length cannot repeat: an endless one ends after its first loop.
        int64_t total = (m_loops < 0 && !instant) ? -1 : std::max(m_loops, 1);
        if (total >= 0 && m_completedLoops + ended >= total) {
            m_completedLoops = total;
            ApplyAt(1.0, total - 1);
            CallOnUpdate();
            if (m_state == State::Active) Finish();
            return;
        }
        m_completedLoops += ended;
        m_elapsed = std::max(0.0, m_elapsed - double(ended) * duration);
    }
    ApplyAt(m_elapsed / duration, m_completedLoops);
    CallOnUpdate();
}

}  // namespace Tween
