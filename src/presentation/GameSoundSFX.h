#pragma once
#include <memory>

namespace Engine {
class AudioClip;
}

// The game's effect clips, filled in the scene.
struct GameSoundSFX {
    std::shared_ptr<Engine::AudioClip> buttonClickSound;
    std::shared_ptr<Engine::AudioClip> failSound;
    std::shared_ptr<Engine::AudioClip> winSound;
    // Only measured: the settings switches animate for its length.
    std::shared_ptr<Engine::AudioClip> toggleBtnSound;
};
