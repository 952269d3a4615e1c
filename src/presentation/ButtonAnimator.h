#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "kits/tween/Tween.h"

namespace Engine {
class Image;
}

// Makes a panel's buttons pop in one after another every time the panel is shown: each grows
// from nothing to its authored scale and fades in to its authored opacity.
class ButtonAnimator : public Engine::Component {
public:
    // The buttons, in entrance order.
    std::vector<Engine::Handle<Engine::Image>> buttons;
    // Seconds of each button's scale and fade.
    float duration = 0.5f;
    // Stagger: button i starts i * delay after the first.
    float delay = 0.1f;

    // As authored, captured when the component is created.
    std::vector<Engine::Vector3> initialButtonScales;
    std::vector<float> initialButtonsAlpha;
    Engine::CoroutineHandle animationCoroutine;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Engine::Vector3> SaveInitialScales(const std::vector<Engine::Handle<Engine::Image>>& images) const;
    std::vector<float> SaveInitialAlpha(const std::vector<Engine::Handle<Engine::Image>>& images) const;
    // By reference: the lists are this component's own, and the sequence ends with it, so a
    // showing of the panel copies nothing.
    Engine::Coroutine AnimateButtons(const std::vector<Engine::Handle<Engine::Image>>& images,
                                     const std::vector<Engine::Vector3>& initialScales, const std::vector<float>& alpha);
    void StopButtonTweens(const std::vector<Engine::Handle<Engine::Image>>& images);

    // The pause before the tweens start, made once.
    Engine::WaitForSeconds wait{0.05f};
    // The fades of the last entrance: a fade left running by a hidden panel would otherwise
    // pull the next entrance's opacity away from zero.
    std::vector<Tween::TweenPtr> m_fadeTweens;
};
