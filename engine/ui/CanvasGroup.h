#pragma once
#include "engine/core/Component.h"

namespace Engine {

// Fades and gates a whole branch of the interface: alpha multiplies with the groups above,
// interactable and blocksRaycasts are off for the branch when any group above turns them off.
// A disabled group has no effect.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of the groups on the object and its ancestors.
    static float GetEffectiveAlpha(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

    // The effect of the groups on one object only (not its ancestors).
    static void Accumulate(const GameObject* go, float& alpha, bool& interactable, bool& blocksRaycasts);
};

}  // namespace Engine
