#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace Engine::Sdl {

// The speakers, through SDL_mixer. Each voice plays on a mixer channel; a clip is converted
// once (to the device's format, rate and channel count; a pitch other than 1 is resampled in)
// and kept as a chunk for as long as the clip lives.
//
// Without a sound device the audio subsystem is started again on SDL's dummy driver (at once,
// when the machine has no sound card and no sound server at all): one log line, then
// everything plays into silence, and Open still succeeds, so the game never sees a failure. The driver can be chosen as usual with SDL_AUDIODRIVER (the disk driver writes the
// mixed output to SDL_DISKAUDIOFILE, which is how the tests listen).
//
// SDL_mixer cannot change the loop count of a playing channel: turning a loop off lets the
// current pass finish (the channel expires at its end); turning it on takes effect when the
// pass ends, at the next Update. Main thread only.
class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    bool Open() override;
    void Close() override;
    bool isOpen() const override { return m_open; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;

    // Once per frame: restarts voices whose loop was switched on while they played, and lets
    // go of clips whose voices have ended.
    void Update();

    // The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk"...); "" when closed.
    const std::string& driver() const { return m_driver; }
    // True when the dummy driver stands in for a missing device.
    bool silent() const { return m_silent; }
    // Whether the voice is still sounding (false for unknown or ended voices).
    bool IsPlaying(VoiceId voice) const;
    // Chunks converted and kept.
    size_t cachedClipCount() const { return m_chunks.size(); }

    // Whether this machine may have sound output at all: a driver named in SDL_AUDIODRIVER, a
    // sound server's socket, or a sound card's device node.
    static bool SoundOutputLikely();

    static constexpr int kFrequency = 44100;
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;

private:
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        int pitchKey = 100;  // pitch in hundredths
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
        double milliseconds = 0;
    };
    struct Channel {
        VoiceId voice = 0;
        std::shared_ptr<const AudioClip> clip;  // alive while the voice lasts
        Chunk* chunk = nullptr;
        bool loop = false;         // playing with endless loops
        bool wantLoop = false;     // loop asked for after the start
        bool stopAtPassEnd = false;  // loop turned off: expires at the end of this pass
        bool paused = false;
        uint64_t startedMs = 0, pausedAtMs = 0, pausedTotalMs = 0;
    };

    bool TryOpen();
    Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    Channel* Find(VoiceId voice);
    const Channel* Find(VoiceId voice) const;
    int FreeChannel();
    void ReleaseEnded();
    double PlayedMs(const Channel& c) const;
    void ArmPassEnd(int index);

    bool m_open = false;
    bool m_silent = false;
    bool m_subsystemStarted = false;
    std::string m_driver;
    int m_deviceRate = kFrequency, m_deviceChannels = 2;
    uint16_t m_deviceFormat = 0;
    VoiceId m_nextVoice = 0;
    std::vector<Channel> m_channels;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
};

}  // namespace Engine::Sdl
