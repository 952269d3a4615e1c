#include "src/presentation/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "src/game/AppConstants.h"

void SoundManager::Awake() {
    if (instance && instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
}

void SoundManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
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
