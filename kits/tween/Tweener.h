#pragma once
#include "engine/core/InplaceFunction.h"
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "kits/tween/Ease.h"
#include "kits/tween/LoopType.h"

namespace Engine {
class GameObject;
class Object;
}  // namespace Engine

namespace Tween {

class Tweener;
// What every tween call returns. Safe to keep after the tween has finished or been killed:
// the object stays valid (inactive) for as long as someone holds it, and every call on an
// inactive tween is a harmless no-op.
using TweenPtr = std::shared_ptr<Tweener>;

// The ease a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// One running animation of a value, with its settings and its clock. Created by the Tween::
// functions (To, DOScale, DOFade, ...), which register it with the TweenManager; configured
// through the fluent setters, each returning the same tween:
//
//   Tween::DOScale(go, 1.2f, 0.3f)->SetEase(Ease::OutBack)->SetDelay(0.1f)->OnComplete(fn);
//
// Timing. A tween advances once per frame at the engine's tween step (after Update and the
// timed sequences, before LateUpdate), by the frame's game delta time, or by the real delta
// time after SetUpdate(true). A tween created during frame k (or between frames k and k+1)
// first advances in frame k+1, so with 60 fps frames a 0.3 s tween created in frame k takes
// its final value and runs OnComplete in frame k+18; a delay of 0.1 s adds 6 frames (k+24).
// Time is summed in double precision and a boundary counts as reached within 1 microsecond,
// so sums of 1/60 land in the frame the arithmetic says they should.
//
// The start value is read when the tween starts playing (its first frame after the delay),
// not when it is created. A duration of 0 or less (or not a number) ends in the frame the
// tween starts playing, at its end value. A frame longer than several loops counts them all.
// Tweens keep running while their object is inactive; they stop when it is destroyed.
// Everything here is for the main thread only.
class Tweener : public std::enable_shared_from_this<Tweener> {
public:
    enum class State : uint8_t {
        Inert,      // never registered (bad arguments); ignores everything
        Active,     // registered: waiting out its delay or playing
        Completed,  // reached its end (or was killed with complete = true)
        Killed,     // stopped early: killed, or its target was destroyed
    };

    virtual ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // ---- settings (fluent). Meant to be set when the tween is created; later changes
    // affect what is left to play.
    TweenPtr SetEase(Ease ease);
    // With an explicit amplitude: the overshoot of the Back eases, the flash count of Flash.
    TweenPtr SetEase(Ease ease, float amplitude);
    // Seconds (in the tween's own time) before the first loop starts; negative counts as 0.
    TweenPtr SetDelay(float seconds);
    // Number of loops in all (1 = play once); -1 (any negative number) loops without end;
    // 0 counts as 1. A delay is waited out once, before the first loop.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value given is an offset from the start value instead of an absolute value.
    TweenPtr SetRelative(bool relative = true);
    // true: advance by real (unscaled) time, so a time scale of 0 does not stop the tween.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    TweenPtr SetUnscaledTime(bool unscaled = true) { return SetUpdate(unscaled); }
    // Called once when the tween reaches its end, after its final value is set. Not called
    // when the tween is killed (unless killed with complete = true) or its target destroyed.
    // Callbacks keep their captures inside the tween (up to a few handles) rather than on the
    // heap.
    using Callback = Engine::InplaceFunction<void()>;
    TweenPtr OnComplete(Callback callback);
    // Called every frame in which the tween set its value (not during the delay).
    TweenPtr OnUpdate(Callback callback);

    // Stops the tween. complete = false (default): where it is, no callback runs.
    // complete = true: it jumps to its end value (the end of the last loop; for endless loops
    // the end of the current loop) and OnComplete runs. No effect on an inactive tween.
    void Kill(bool complete = false);

    // ---- state
    State state() const { return m_state; }
    // Registered and not finished; false once the target is destroyed.
    bool IsActive() const;
    bool IsComplete() const { return m_state == State::Completed; }
    // Active and past its delay.
    bool IsPlaying() const { return IsActive() && m_started; }
    int64_t CompletedLoops() const { return m_completedLoops; }
    float Duration() const { return m_duration; }
    float Delay() const { return m_delay; }
    Ease GetEase() const { return m_ease; }
    int Loops() const { return m_loops; }
    LoopType GetLoopType() const { return m_loopType; }
    bool IsRelative() const { return m_relative; }
    bool IsUnscaled() const { return m_unscaled; }
    // The object the tween animates; null for a tween without one and once it is destroyed.
    Engine::Object* Target() const { return m_target.Get(); }

protected:
    // target may be null for a tween of a plain value with no lifetime object.
    Tweener(Engine::Object* target, float duration);

    // Reads the start value and works out the change; called once, when play starts.
    virtual void Capture() = 0;
    // Sets the value for an eased share `eased` of the change within loop `loopIndex`
    // (non-zero only for incremental loops, whose loop i starts at start + i * change).
    virtual void Apply(float eased, int64_t loopIndex) = 0;

private:
    friend class TweenManager;

    void Register(int64_t frame);
    void MarkInert() { m_state = State::Inert; }
    bool TargetAlive() const { return !m_hasTarget || m_target.Get() != nullptr; }
    // Advances by dt seconds of the tween's own time; may finish the tween.
    void Advance(double dt);
    void ApplyAt(double share, int64_t loopIndex);
    void Finish();
    void CallOnUpdate();

    Engine::Handle<Engine::Object> m_target;
    const Engine::Object* m_targetRaw = nullptr;     // identity for Kill(target)
    const Engine::GameObject* m_owner = nullptr;     // the target's scene object, for KillTweens
    bool m_hasTarget = false;

    float m_duration;
    float m_delay = 0;
    Ease m_ease = kDefaultEase;
    float m_amplitude;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;

protected:
    bool m_relative = false;

private:
    bool m_unscaled = false;
    State m_state = State::Inert;
    bool m_started = false;
    bool m_inOnUpdate = false;
    int64_t m_createdFrame = 0;
    int64_t m_completedLoops = 0;
    double m_elapsed = 0;  // within the delay until started, then within the current loop

    Callback m_onComplete;
    Callback m_onUpdate;
    Callback m_pendingOnUpdate;
    bool m_hasPendingOnUpdate = false;
};

}  // namespace Tween
