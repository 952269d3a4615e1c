/*
 * Resizes an object's rectangle along a cosine, computing each frame from the size saved in Awake
 * so that errors do not pile up.
 */
#include "src/presentation/PulseAnimator.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

void PulseAnimator::Awake() { m_restSize = Engine::RectTransform::Of(gameObject())->sizeDelta; }

void PulseAnimator::Rebind() {
    m_elapsed = 0;
    Engine::RectTransform::Of(gameObject())->sizeDelta = m_restSize;
}

void PulseAnimator::Update() {
    m_elapsed += Engine::Runtime::Get().deltaTime();
    // With a period of 1.2, an elapsed 1.5 gives phase 0.25 and half the growth; a period of zero
    // or less holds the rest size.
    const double phase = period > 0 ? std::fmod(m_elapsed, double(period)) / double(period) : 0.0;
    // 0 at the start of each breath, the full growth half-way.
    const float grow = amplitude * float(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979));
    Engine::RectTransform::Of(gameObject())->sizeDelta = m_restSize * (1.0f + grow);
}
