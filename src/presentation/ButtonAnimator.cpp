/*
 * Captures each button's scale and opacity in Awake, then on every showing sets both to zero and
 * tweens them back. The button, scale and opacity lists are matched by index, so reordering the
 * buttons after Awake would give them each other's values. Scale tweens are stopped through the
 * transforms on disable, while fades are held in a list and killed when the next entrance begins.
 */
#include "src/presentation/ButtonAnimator.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "kits/tween/TransformTweens.h"
#include "kits/tween/UiTweens.h"

using Engine::Handle;
using Engine::Image;
using Engine::Vector3;

void ButtonAnimator::Awake() {
    initialButtonScales = SaveInitialScales(buttons);
    initialButtonsAlpha = SaveInitialAlpha(buttons);
}

void ButtonAnimator::OnEnable() {
    // Showing the panel again during the short wait would otherwise leave two runs, both starting
    // tweens on the same buttons.
    if (animationCoroutine) {
        StopCoroutine(animationCoroutine);
        animationCoroutine = {};
    }
    animationCoroutine = StartCoroutine(AnimateButtons(buttons, initialButtonScales, initialButtonsAlpha));
}

void ButtonAnimator::OnDisable() { StopButtonTweens(buttons); }

std::vector<Vector3> ButtonAnimator::SaveInitialScales(const std::vector<Handle<Image>>& images) const {
    std::vector<Vector3> scales;
    scales.reserve(images.size());
    // An empty handle still adds a placeholder, which keeps later buttons at their own index.
    for (const auto& image : images) scales.push_back(image ? image->transform().localScale : Vector3::One());
    return scales;
}

std::vector<float> ButtonAnimator::SaveInitialAlpha(const std::vector<Handle<Image>>& images) const {
    std::vector<float> alphas;
    alphas.reserve(images.size());
    for (const auto& image : images) alphas.push_back(image ? image->color.a : 1.0f);
    return alphas;
}

Engine::Coroutine ButtonAnimator::AnimateButtons(const std::vector<Handle<Image>>& images,
                                                 const std::vector<Vector3>& initialScales, const std::vector<float>& alpha) {
    // Buttons added after the capture have no authored values to return to: they are left alone.
    const size_t count = std::min({images.size(), initialScales.size(), alpha.size()});
    for (auto& fade : m_fadeTweens) fade->Kill();
    m_fadeTweens.clear();

    for (size_t i = 0; i < count; ++i) {
        Image* image = images[i].Get();
        if (!image) continue;
        image->transform().localScale = Vector3::Zero();
        image->color.a = 0.0f;
    }

    // The zeroing above comes before this pause, so the buttons stay hidden through it.
    co_await wait;

    for (size_t i = 0; i < count; ++i) {
        // Looked up again because a button may have been destroyed during the wait.
        Image* image = images[i].Get();
        if (!image) continue;
        // With the default values, the third button (i = 2) starts at 0.2 s and finishes at 0.7 s.
        const float start = delay * float(i);
        Tween::DOScale(image->gameObject(), initialScales[i], duration)->SetDelay(start)->SetEase(Tween::Ease::OutBack);
        m_fadeTweens.push_back(Tween::DOFade(image, alpha[i], duration)->SetDelay(start)->SetEase(Tween::Ease::OutBack));
    }
}

void ButtonAnimator::StopButtonTweens(const std::vector<Handle<Image>>& images) {
    for (const auto& image : images)
        if (image) Tween::Kill(image->transform());
}
