#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "src/presentation/GameSoundSFX.h"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

// The game's audio: the music of the scene and the one-shot effects. One instance lives
// from the first scene on and survives every scene change; a second one (a later scene that
// carries its own) destroys itself at once. It follows the player's sound and music switches
// by fading the affected source out (and disabling it) or back in.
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
    // The same on the other effects source.
    void PlayTextAudio(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
    void StopSoundFxSource();
    // Fades the music out, then stops it.
    void StopMusic();
    // Fades the music out, then starts `newClip` from its beginning and fades it in. Fades in
    // progress are not stopped first, and a source silenced by the music switch stays silent.
    void ChangeMusicWithTransition(const std::shared_ptr<Engine::AudioClip>& newClip);

    // Handlers of the two switches of the settings dialog; `mute` is true when switched off.
    void OnMusicMute(bool mute);
    void OnSoundMute(bool mute);
    // Picks the track of the scene that has just loaded.
    void OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool m_duplicate = false;
};
