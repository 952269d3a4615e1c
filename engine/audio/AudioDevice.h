#pragma once
#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

// A playing instance of a clip on the device. 0 is "no voice".
using VoiceId = uint32_t;

// The sound output the audio sources play through: the SDL layer implements it for the
// speakers, HeadlessAudioDevice for tests and headless runs. Sources keep their own clock
// (position, end of a clip, fades) and only tell the device to start, change and stop
// voices, so the device needs no knowledge of the game's frame.
//
// At most one device is current. With none, or with one that failed to open, every audio
// call of the engine is a no-op: sources still keep time and report isPlaying, so the game
// behaves the same without a sound card. Main thread only; an implementation that mixes on
// a thread of its own hands the calls over itself.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;

    // Starts the clip from its beginning at `volume` (0..1, already including every source
    // and listener factor). Returns 0 when it cannot play; the device keeps the clip alive
    // while the voice lasts.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // Unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;

    // Makes `device` current (nullptr: none). It is opened here if it is not open yet; a
    // device that fails to open stays installed but silent.
    static void SetCurrent(std::shared_ptr<AudioDevice> device);
    // The current device if it is open, else nullptr.
    static AudioDevice* Current();
    // Changes whenever the current device changes, so voice ids of an earlier device are
    // never sent to a later one.
    static uint32_t generation();
};

}  // namespace Engine
