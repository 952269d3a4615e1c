#include "kits/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Tween {

// Lives inside the manager's phase hook. The runtime destroys its hooks when it is reset,
// and with them this token, which tells the manager that its world is gone.
struct HookToken {
    ~HookToken() { TweenManager::Instance().DropAll(); }
};

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::EnsureHooked() {
    if (!m_hookToken.expired()) return;
    auto token = std::make_shared<HookToken>();
    m_hookToken = token;
    Engine::Runtime::Get().AddPhaseHook(Engine::FramePhase::Tweens, [token] { TweenManager::Instance().Update(); });
}

void TweenManager::DropAll() {
    // Tweens of a world that no longer exists: stopped without callbacks.
    for (auto& t : m_tweens)
        if (t->m_state == Tweener::State::Active) t->m_state = Tweener::State::Killed;
    if (!m_updating) {
        std::vector<TweenPtr> old;
        old.swap(m_tweens);
    }
}

const TweenPtr& TweenManager::Add(const TweenPtr& tween) {
    EnsureHooked();
    tween->Register(Engine::Runtime::Get().frameCount());
    m_tweens.push_back(tween);
    return tween;
}

void TweenManager::Update() {
    Engine::Runtime& rt = Engine::Runtime::Get();
    const int64_t frame = rt.frameCount();
    const double scaled = rt.deltaTime();
    const double unscaled = rt.unscaledDeltaTime();

    m_updating = true;
    // Tweens added by callbacks during this pass go to the end of the list and wait for the
    // next frame, so the bound is taken once. The list may reallocate meanwhile: index it.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tweener* t = m_tweens[i].get();
        if (t->m_state != Tweener::State::Active || t->m_createdFrame >= frame) continue;
        t->Advance(t->m_unscaled ? unscaled : scaled);
    }
    m_updating = false;
    std::erase_if(m_tweens, [](const TweenPtr& t) { return t->m_state != Tweener::State::Active; });
}

template <class Match>
int TweenManager::KillWhere(Match match, bool complete) {
    int count = 0;
    // Completion callbacks may add or kill tweens: index the list and take the bound once.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tweener* t = m_tweens[i].get();
        if (!t->IsActive() || !match(*t)) continue;
        t->Kill(complete);
        ++count;
    }
    return count;
}

int TweenManager::Kill(const Engine::Object* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const Tweener& t) { return t.m_targetRaw == target; }, complete);
}

int TweenManager::KillTweens(const Engine::GameObject* owner, bool complete) {
    if (!owner) return 0;
    return KillWhere([owner](const Tweener& t) { return t.m_owner == owner; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const Tweener&) { return true; }, complete);
}

bool TweenManager::IsTweening(const Engine::Object* target) const {
    if (!target) return false;
    // IsActive checks that the target is alive, so a new object at a recycled address is
    // never mistaken for a destroyed one.
    return std::any_of(m_tweens.begin(), m_tweens.end(),
                       [target](const TweenPtr& t) { return t->m_targetRaw == target && t->IsActive(); });
}

int TweenManager::ActiveCount() const {
    return int(std::count_if(m_tweens.begin(), m_tweens.end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

}  // namespace Tween
