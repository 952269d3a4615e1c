/*
 * Keeps one audio manager alive across scenes and routes music and effects to their sources. Awake
 * settles which instance survives, and only that one subscribes to scene loads and the two
 * switches. Scene loads choose a track and hand it to a cross-over that fades out, swaps the clip
 * and fades in. Most volume changes are tweens whose completion callbacks stop, swap or disable a
 * source, so killing a tween also decides whether that last step happens.
 */
#include "src/presentation/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "kits/tween/AudioTweens.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"

void SoundManager::Awake() {
    if (instance && instance.Get() != this) {
        // A scene that carries its own manager: the first one keeps playing.
        m_duplicate = true;
        Engine::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
}

void SoundManager::OnDestroy() {
    // A duplicate being destroyed must not clear the handle of the surviving manager.
    if (instance.Get() == this) instance = nullptr;
}

void SoundManager::OnEnable() {
    // Awake has to run first, since it sets this flag. A duplicate then ignores scene and switch
    // events for as long as it still exists.
    if (m_duplicate) return;
    Engine::Runtime::Get().sceneLoaded.Subscribe(this, &SoundManager::OnSceneLoaded);
    Delegates::OnSoundAudioToggle.Subscribe(this, &SoundManager::OnSoundMute);
    Delegates::OnMusicAudioToggle.Subscribe(this, &SoundManager::OnMusicMute);
}

void SoundManager::OnDisable() {
    if (m_duplicate) return;
    Engine::Runtime::Get().sceneLoaded.Unsubscribe(this, &SoundManager::OnSceneLoaded);
    Delegates::OnSoundAudioToggle.Unsubscribe(this, &SoundManager::OnSoundMute);
    Delegates::OnMusicAudioToggle.Unsubscribe(this, &SoundManager::OnMusicMute);
}

void SoundManager::PlaySFX_UI(const std::shared_ptr<Engine::AudioClip>& clip, float volume) {
    if (!AppConstants::isSound) return;
    if (auto* source = SFX_UI_Source.Get()) source->PlayOneShot(clip, volume);
}

void SoundManager::PlayTextAudio(const std::shared_ptr<Engine::AudioClip>& clip, float volume) {
    if (!AppConstants::isSound) return;
    if (auto* source = SFX_Source.Get()) source->PlayOneShot(clip, volume);
}

void SoundManager::StopSoundFxSource() {
    if (auto* source = SFX_UI_Source.Get(); source && source->isPlaying()) source->Stop();
}

void SoundManager::StopMusic() {
    Engine::AudioSource* music = musicAudioSource.Get();
    if (!music) return;
    // The source can be destroyed during the fade, so the callback checks a handle instead of
    // keeping the raw pointer.
    Engine::Handle<Engine::AudioSource> source = music;
    Tween::DOFade(music, 0.0f, musicTransitionTime)->OnComplete([source] {
        if (auto* s = source.Get()) s->Stop();
    });
}

void SoundManager::ChangeMusicWithTransition(const std::shared_ptr<Engine::AudioClip>& newClip) {
    Engine::AudioSource* music = musicAudioSource.Get();
    if (!music) return;
    Engine::Handle<SoundManager> self = this;
    // The clip is swapped when the volume has reached zero, so the cut is not heard. With the
    // defaults the change takes one second down and one second up, to a volume of 0.5.
    Tween::DOFade(music, 0.0f, musicTransitionTime)->OnComplete([self, newClip] {
        SoundManager* me = self.Get();
        Engine::AudioSource* s = me ? me->musicAudioSource.Get() : nullptr;
        if (!s) return;
        s->clip = newClip;
        s->Play();
        Tween::DOFade(s, me->musicMaxVolume, me->musicTransitionTime);
    });
}

void SoundManager::OnMusicMute(bool mute) {
    Engine::AudioSource* music = musicAudioSource.Get();
    if (!music) return;
    // If the player mutes and quickly unmutes, the old fade-out would otherwise finish later and
    // disable the source that has just been restarted.
    Tween::Kill(music);
    if (mute) {
        Engine::Handle<Engine::AudioSource> source = music;
        Tween::DOFade(music, 0.0f, musicTransitionTime)->OnComplete([source] {
            if (auto* s = source.Get()) s->SetEnabled(false);
        });
    } else {
        // A completed mute has left the source disabled, so enabling comes before Play.
        music->SetEnabled(true);
        music->Play();
        Tween::DOFade(music, musicMaxVolume, musicTransitionTime);
    }
}

void SoundManager::OnSoundMute(bool mute) {
    Engine::AudioSource* effects = SFX_UI_Source.Get();
    // As with the music, a fade-out left running would disable the source after the switch is back
    // on.
    if (effects) Tween::Kill(effects);
    // A music fade in progress stops where it is, and its completion never runs.
    if (Engine::AudioSource* music = musicAudioSource.Get()) Tween::Kill(music);
    if (!effects) return;
    if (mute) {
        Engine::Handle<Engine::AudioSource> source = effects;
        Tween::DOFade(effects, 0.0f, 1.0f)->OnComplete([source] {
            if (auto* s = source.Get()) s->SetEnabled(false);
        });
    } else {
        effects->SetEnabled(true);
        Tween::DOFade(effects, soundsMaxVolume, 1.0f);
    }
}

void SoundManager::OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode) {
    Engine::AudioSource* music = musicAudioSource.Get();
    // The loop setting changes at once, while the previous clip is still fading out. A scene with
    // another name leaves the music as it is.
    if (scene.name == "Loading") {
        if (music) music->loop = false;
        ChangeMusicWithTransition(mainMenuMusicClip);
    } else if (scene.name == "Gameplay") {
        if (music) music->loop = true;
        ChangeMusicWithTransition(gameplayMusicClip);
    }
}
