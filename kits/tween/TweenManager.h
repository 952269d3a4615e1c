#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "kits/tween/Tweener.h"

namespace Engine {
class GameObject;
class Object;
}  // namespace Engine

namespace Tween {

// Keeps every running tween of the world and advances them at the engine's tween step of
// each frame, in creation order (so of two tweens on one value the later one wins).
//
// The manager hooks itself into the current Engine::Runtime when the first tween is added,
// and again after the runtime has been replaced (Runtime::Reset drops every phase hook,
// which the manager notices through a token owned by its hook); tweens of a replaced world
// are dropped with it, without callbacks.
//
// Advancing allocates nothing: finished tweens are swept from the list in place, and new
// tweens only grow it when its capacity runs out.
class TweenManager {
public:
    static TweenManager& Instance();

    // Registers a tween created by the Tween:: functions and returns it. A tween created
    // during frame k first advances in frame k+1.
    const TweenPtr& Add(const TweenPtr& tween);

    // Kills the active tweens whose target is exactly `target`; returns how many.
    int Kill(const Engine::Object* target, bool complete);
    // Kills the active tweens of a scene object and of every component on it.
    int KillTweens(const Engine::GameObject* owner, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const Engine::Object* target) const;
    int ActiveCount() const;

    // The frame step (called by the runtime hook).
    void Update();

    // Pre-sizes the list, so that creating up to `count` tweens does not grow it.
    void Reserve(size_t count) { m_tweens.reserve(count); }

private:
    TweenManager() = default;
    void EnsureHooked();
    void DropAll();
    template <class Match>
    int KillWhere(Match match, bool complete);

    std::vector<TweenPtr> m_tweens;
    std::weak_ptr<void> m_hookToken;
    bool m_updating = false;

    friend struct HookToken;
};

}  // namespace Tween
