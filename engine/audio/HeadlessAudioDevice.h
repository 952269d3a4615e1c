#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

// A silent device that remembers what it was asked to play, for tests and headless runs:
// every Play as a record (clip, volume, game time and frame), and the live state of each
// voice (so a fade can be read as the voice's volume frame by frame).
class HeadlessAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        std::string clip;
        float volume = 0;
        float pitch = 1;
        bool loop = false;
        double time = 0;      // game time of the call
        double realtime = 0;  // real time of the call
        int64_t frame = 0;
        VoiceId voice = 0;
    };
    struct VoiceState {
        std::string clip;
        float volume = 0;
        bool loop = false;
        bool paused = false;
        bool playing = false;  // false once stopped
    };

    bool Open() override;
    void Close() override;
    bool isOpen() const override { return m_open; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;

    const std::vector<PlayRecord>& played() const { return m_played; }
    // nullptr for an id this device never gave out.
    const VoiceState* voice(VoiceId id) const;
    // Voices started and not stopped (paused ones included).
    int playingVoiceCount() const;
    void ClearRecords() { m_played.clear(); }

private:
    VoiceState* Find(VoiceId id);

    bool m_open = false;
    VoiceId m_nextVoice = 0;
    std::vector<PlayRecord> m_played;
    std::unordered_map<VoiceId, VoiceState> m_voices;
    std::unordered_map<VoiceId, std::shared_ptr<const AudioClip>> m_clips;  // alive while playing
};

}  // namespace Engine
