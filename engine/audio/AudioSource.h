#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

// Plays a clip, and one-shots mixed over it, through the current AudioDevice.
//
// The source keeps the clock itself: `time()` advances in real time (sound does not stop
// with the time scale) times `pitch`, and stands still while paused, while the listener is
// paused and while the app is in the background. A clip that is not looping ends by itself.
// Volume, mute and loop are plain fields (a fade animates `volume`); their values reach the
// device after all updates and tweens of the frame.
//
// A source that is disabled, or whose object is inactive, makes no sound: Play and
// PlayOneShot do nothing, and disabling stops whatever was playing. With no audio device
// everything works the same, silently.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;  // taken when a clip starts
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // play `clip` each time the source becomes enabled

    // Starts `clip` from its beginning (restarting it if it plays).
    void Play();
    // Stops the clip and every one-shot; time returns to 0.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once at `volume` × `volumeScale`, without touching `clip`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1);

    // True while the clip or a one-shot sounds (false while paused).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const { return float(m_time); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;

    // Sends every source's volume and pause state to the device now (listener changes).
    static void RefreshAll();

private:
    struct Voice {
        VoiceId id = 0;
        uint32_t generation = 0;
        std::shared_ptr<AudioClip> clip;
        double remaining = 0;  // seconds of the clip still to play (one-shots)
        float scale = 1;       // one-shot volume scale
        float pitch = 1;
        int64_t startFrame = 0;
        float sentVolume = -1;
        bool sentPaused = false;
        bool sentLoop = false;
    };

    bool CanSound() const;
    bool EffectivelyPaused() const;
    float OutputVolume(float scale) const;
    void StartVoice(Voice& v, bool loopVoice);
    void SyncVoice(Voice& v, bool loopVoice);
    static void StopVoice(Voice& v);
    void Advance(double dt);
    void Sync();

    Voice m_main;
    bool m_playing = false;
    bool m_paused = false;
    double m_time = 0;
    std::vector<Voice> m_oneShots;
};

}  // namespace Engine
