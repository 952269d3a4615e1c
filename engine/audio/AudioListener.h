#pragma once
#include "engine/core/Component.h"

namespace Engine {

// The ear of the scene. The component marks where it is; the global master volume and
// pause are static and apply to every audio source at once (the no-internet panel pauses
// all sound this way). They are process-wide: a test that changes them sets them back.
class AudioListener : public Component {
public:
    static float volume();
    // Clamped to 0..1.
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace Engine
