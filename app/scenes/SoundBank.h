#pragma once
#include <memory>

namespace Engine {
class AudioClip;
}
class SoundManager;

// The game's sounds, synthesised by code (the repository ships no recordings): the interface
// click, the switch sound, the win and fail effects, the loading tune (played once) and the
// gameplay tune (a seamless loop). Each clip is made once per process and shared.
class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    static std::shared_ptr<Engine::AudioClip> Click();
    static std::shared_ptr<Engine::AudioClip> Toggle();
    static std::shared_ptr<Engine::AudioClip> Win();
    static std::shared_ptr<Engine::AudioClip> Fail();
    static std::shared_ptr<Engine::AudioClip> LoadingTune();
    static std::shared_ptr<Engine::AudioClip> GameplayTune();

    // Starts making every clip on a thread of its own, so that the synthesis (tens of
    // milliseconds of sine waves) runs while the window opens rather than in the first scene.
    // Once per process; later calls do nothing. Each clip is a function-local constant, so a
    // clip asked for while the thread is still making it is simply waited for.
    static void StartSynthesis();
    // Waits until the thread (if started) has made every clip.
    static void FinishSynthesis();

    // Gives a sound manager that is being built its three sources (on child objects, silent
    // until told to play; the music starts at volume 0 so its first fade-out is silent) and
    // every clip. A manager that already has its sources is left alone.
    static void Equip(SoundManager& manager);
};
