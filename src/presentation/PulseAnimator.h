#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

// A looping attention animation: the layout rectangle of its object breathes around the size
// it had when the component woke (its rest pose). Rebind returns it to that pose and restarts
// the loop; disabling it freezes the animation where it is.
class PulseAnimator : public Engine::Component {
public:
    // Seconds of one breath.
    float period = 1.2f;
    // Largest growth, as a fraction of the rest size.
    float amplitude = 0.08f;

    // Back to the rest pose and the start of the loop.
    void Rebind();
    Engine::Vector2 restSize() const { return m_restSize; }

    void Awake() override;
    void Update() override;

private:
    Engine::Vector2 m_restSize;
    double m_elapsed = 0;
};
