/*
 * Combines canvas groups into one alpha and two gates, either for a single object or by climbing
 * through its ancestors. Accumulate only multiplies or narrows what it is given, so callers start
 * from 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Engine {

void CanvasGroup::Accumulate(const GameObject* go, float& a, bool& inter, bool& blocks) {
    for (auto& c : go->components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            // Clamped per group, so an alpha of 2 cannot brighten a parent's 0.5.
            a *= std::clamp(g->alpha, 0.0f, 1.0f);
            inter = inter && g->interactable;
            blocks = blocks && g->blocksRaycasts;
        }
    }
}

float CanvasGroup::GetEffectiveAlpha(const GameObject* go) {
    float a = 1;
    bool i = true, b = true;
    for (; go; go = go->parent()) Accumulate(go, a, i, b);
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    float a = 1;
    bool i = true, b = true;
    // Stops at the first group that turns interaction off, since no group higher up can turn it
    // back on.
    for (; go && i; go = go->parent()) Accumulate(go, a, i, b);
    return i;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    float a = 1;
    bool i = true, b = true;
    for (; go && b; go = go->parent()) Accumulate(go, a, i, b);
    return b;
}

}  // namespace Engine
