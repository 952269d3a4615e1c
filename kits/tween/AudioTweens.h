#pragma once
#include "kits/tween/Tween.h"

namespace Engine {
class AudioSource;
}

// Tweens of audio sources. The target is the source, so Tween::Kill(source) stops a fade
// where it is (its completion, such as disabling the source, does not run).
namespace Tween {

// An audio source's volume. The source sends the new volume to the device after the frame's
// tweens, so a fade is heard in the frame it is computed.
TweenPtr DOFade(Engine::AudioSource* source, float volume, float duration);

}  // namespace Tween
