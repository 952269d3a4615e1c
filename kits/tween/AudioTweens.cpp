/*
 * Fades volume through the generic To; a null source is refused here because To itself accepts a
 * null target.
 */
#include "kits/tween/AudioTweens.h"

#include "engine/audio/AudioSource.h"

namespace Tween {

TweenPtr DOFade(Engine::AudioSource* source, float volume, float duration) {
    if (!source) return Detail::Refused("DOFade without an audio source");
    return To<float>(
        source, [source] { return source->volume; }, [source](const float& v) { source->volume = v; }, volume,
        duration);
}

}  // namespace Tween
