#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "src/presentation/GameSoundSFX.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

// The game's audio: the music of the scene and the one-shot effects. One instance lives
// from the first scene on and survives every scene change.
class SoundManager : public Engine::Component {
public:
    static inline Engine::Handle<SoundManager> instance;

    std::shared_ptr<Engine::AudioClip> mainMenuMusicClip;
    std::shared_ptr<Engine::AudioClip> gameplayMusicClip;
    Engine::Handle<Engine::AudioSource> musicAudioSource;
    Engine::Handle<Engine::AudioSource> SFX_Source;
    Engine::Handle<Engine::AudioSource> SFX_UI_Source;
    float musicMaxVolume = 0.5f;
    float soundsMaxVolume = 1.0f;
    float musicTransitionTime = 1.0f;
    GameSoundSFX gameSoundSFX;

    // Plays a clip once on the interface effects source, only while sound effects are on.
    void PlaySFX_UI(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
    void PlayTextAudio(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
    void StopSoundFxSource();

    void Awake() override;
    void OnDestroy() override;
};
