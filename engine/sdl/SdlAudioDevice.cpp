/*
 * Plays clips on SDL_mixer channels and tracks what each channel is doing. Open settles the output
 * format, falling back to a silent driver; Play then has ChunkFor convert the clip to that format,
 * or find it converted, and starts it on a channel from FreeChannel. An entry's position in
 * m_channels is its mixer channel number, and a voice id of 0 marks it free. The mixer ends passes
 * by itself, so Update has to be called regularly to notice this, restart voices that should now
 * loop and release the others.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "engine/audio/AudioClip.h"
#include "engine/log/Debug.h"

namespace Engine::Sdl {
namespace {

// Written as a negated test so that NaN becomes silence as well. 0.5 gives 64, and anything above
// 1 is held at 128.
int MixVolume(float v) {
    if (!(v > 0)) return 0;
    return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// Pitch in hundredths, from 10 to 400, used as part of the cache key: 1.234 and 1.23 both become
// 123 and share one conversion. Zero, negative and non-finite pitches count as 100.
int PitchKey(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0) return 100;
    return std::clamp(int(std::lround(pitch * 100.0f)), 10, 400);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_subsystemStarted = true;
    // Asks for stereo with a buffer of 1024 sample frames, about 23 ms. On failure the subsystem
    // is shut down again, so that the next attempt can choose another driver.
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
        return false;
    }
    return true;
}

bool SdlAudioDevice::SoundOutputLikely() {
    // A driver asked for by name is always tried.
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    // The checks report errors here instead of throwing, so a path that can't be examined counts
    // as absent.
    std::error_code ec;
    std::vector<std::filesystem::path> runtime;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) runtime.emplace_back(x);
    // The usual runtime directory, such as /run/user/1000, is tried too in case the variable is
    // unset or points elsewhere.
    runtime.emplace_back("/run/user/" + std::to_string(::getuid()));
    for (const auto& dir : runtime)
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(dir / socket, ec)) return true;
    if (std::filesystem::exists("/dev/dsp", ec)) return true;
    // The directory alone proves nothing, as it can hold just timer or sequencer nodes. A name
    // such as pcmC0D0p belongs to a real card.
    if (std::filesystem::is_directory("/dev/snd", ec))
        for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
            if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

bool SdlAudioDevice::Open() {
    if (m_open) return true;
    m_silent = false;
    // With no sound card and no sound server there is nothing to find: going straight to the
    // silent driver spares the start-up the failed probe and the slow shutdown of the probed
    // driver (SDL's ALSA backend takes up to 0.1 s to stop).
    const bool likely = SoundOutputLikely();
    if (!likely || !TryOpen()) {
        // Copied now, because the second attempt may overwrite SDL's error text.
        std::string why = likely ? SDL_GetError() : "no sound card or sound server";
        // Start again on the dummy driver: the mixer then runs as usual into silence. The
        // override outranks SDL_AUDIODRIVER from the environment; it is dropped right after,
        // so a later Open tries the real device again.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool ok = TryOpen();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!ok) {
            Debug::LogError("Audio: no sound device (" + why + ") and no silent stand-in (" + SDL_GetError() +
                            "); sound is off");
            return false;
        }
        Debug::Log("Audio: no sound device (" + why + "); playing silently");
        m_silent = true;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may have been opened with other values than those asked for. Chunks are handed to
    // the mixer raw, so they must be converted to exactly what it reports.
    Mix_QuerySpec(&freq, &format, &channels);
    m_deviceRate = freq > 0 ? freq : kFrequency;
    m_deviceChannels = channels > 0 ? channels : 2;
    m_deviceFormat = format ? format : AUDIO_S16SYS;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver ? driver : "";
    // The dummy driver may also have been chosen through the environment, without the fallback.
    m_silent = m_silent || m_driver == "dummy";
    int allocated = Mix_AllocateChannels(kInitialChannels);
    m_channels.assign(size_t(std::max(allocated, 0)), Channel{});
    m_open = true;
    return true;
}

void SdlAudioDevice::Close() {
    if (!m_open) return;
    // Playback stops before the chunks go, since the mixer reads straight from their sample
    // buffers. The mixer is closed before the subsystem it runs on.
    Mix_HaltChannel(-1);
    m_channels.clear();
    for (auto& c : m_chunks)
        if (c->chunk) Mix_FreeChunk(c->chunk);  // the samples are ours (QuickLoad), freed with the entry
    m_chunks.clear();
    Mix_CloseAudio();
    if (m_subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystemStarted = false;
    m_open = false;
    m_driver.clear();
}

SdlAudioDevice::Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    const int pitchKey = PitchKey(pitch);
    // The address alone isn't enough: a new clip can be allocated where a dead one was, and would
    // then be given the old sound.
    for (auto& c : m_chunks)
        if (c->key == clip.get() && c->pitchKey == pitchKey && !c->clip.expired()) return c.get();

    // Let go of chunks whose clips are gone and that no channel plays any more.
    std::erase_if(m_chunks, [this](const std::unique_ptr<Chunk>& c) {
        if (!c->clip.expired()) return false;
        for (const Channel& ch : m_channels)
            if (ch.chunk == c.get()) return false;
        if (c->chunk) Mix_FreeChunk(c->chunk);
        return true;
    });

    if (clip->samples() == 0) return nullptr;
    std::vector<int16_t> pcm = clip->ToPcm16();
    // A pitch plays the samples faster or slower: read them as recorded at a scaled rate.
    const int sourceRate = std::max(1, int(std::lround(double(clip->frequency()) * pitchKey / 100.0)));
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(clip->channels()), sourceRate,
                                                 m_deviceFormat, Uint8(m_deviceChannels), m_deviceRate);
    if (!stream) {
        Debug::LogError("Audio: clip '" + clip->name + "' couldn't be converted: " + SDL_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<Chunk>();
    // The flush pushes out the samples the resampler still holds back; without it the end of the
    // clip would be missing.
    bool ok = SDL_AudioStreamPut(stream, pcm.data(), int(pcm.size() * sizeof(int16_t))) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        entry->data.resize(size_t(std::max(SDL_AudioStreamAvailable(stream), 0)));
        int got = entry->data.empty() ? 0 : SDL_AudioStreamGet(stream, entry->data.data(), int(entry->data.size()));
        entry->data.resize(size_t(std::max(got, 0)));
    }
    SDL_FreeAudioStream(stream);
    if (!ok || entry->data.empty()) {
        Debug::LogError("Audio: clip '" + clip->name + "' couldn't be converted: " + SDL_GetError());
        return nullptr;
    }
    // The mixer keeps a pointer to these bytes and makes no copy, so data must not be resized from
    // here on. The entry sits behind a unique_ptr, so it stays put when m_chunks grows.
    entry->chunk = Mix_QuickLoad_RAW(entry->data.data(), Uint32(entry->data.size()));
    if (!entry->chunk) {
        Debug::LogError("Audio: clip '" + clip->name + "' couldn't be loaded: " + Mix_GetError());
        return nullptr;
    }
    // For 16-bit stereo at 44100 Hz this is 176400 bytes per second, so 88200 bytes last 500 ms.
    const double bytesPerSecond =
        double(m_deviceRate) * m_deviceChannels * (SDL_AUDIO_BITSIZE(m_deviceFormat) / 8);
    entry->milliseconds = double(entry->data.size()) / bytesPerSecond * 1000.0;
    entry->clip = clip;
    entry->key = clip.get();
    entry->pitchKey = pitchKey;
    m_chunks.push_back(std::move(entry));
    return m_chunks.back().get();
}

SdlAudioDevice::Channel* SdlAudioDevice::Find(VoiceId voice) {
    // Free channels carry voice 0, so without this test a search for "no voice" would find one of
    // them.
    if (voice == 0) return nullptr;
    for (Channel& c : m_channels)
        if (c.voice == voice) return &c;
    return nullptr;
}

const SdlAudioDevice::Channel* SdlAudioDevice::Find(VoiceId voice) const {
    return const_cast<SdlAudioDevice*>(this)->Find(voice);
}

void SdlAudioDevice::ReleaseEnded() {
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        // A voice that wants to loop is left alone even when its channel has stopped, because
        // Update still has to restart it.
        if (c.voice != 0 && !c.paused && !c.wantLoop && Mix_Playing(int(i)) == 0) c = Channel{};
    }
}

int SdlAudioDevice::FreeChannel() {
    ReleaseEnded();
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].voice == 0 && Mix_Playing(int(i)) == 0) return int(i);
    if (int(m_channels.size()) >= kMaxChannels) return -1;
    // Doubles the channels, from 32 to 64, 128 and at last 256; after that a sound finds no place
    // until another ends. The resize can move the entries, so no Channel pointer may be held
    // across this call.
    int want = std::min(int(m_channels.size()) * 2, kMaxChannels);
    int got = Mix_AllocateChannels(want);
    int first = int(m_channels.size());
    if (got <= first) return -1;
    m_channels.resize(size_t(got));
    return first;
}

VoiceId SdlAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop) {
    if (!m_open || !clip) return 0;
    Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) {
        Debug::LogWarning("Audio: every channel is busy; '" + clip->name + "' not played");
        return 0;
    }
    // Set before the start, so that the first samples don't sound at the volume of the channel's
    // previous voice.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk->chunk, loop ? -1 : 0) < 0) {
        Debug::LogWarning("Audio: '" + clip->name + "' couldn't be played: " + Mix_GetError());
        return 0;
    }
    Channel& c = m_channels[size_t(ch)];
    c = Channel{};
    c.voice = ++m_nextVoice;
    if (c.voice == 0) c.voice = ++m_nextVoice;  // after wrapping, 0 still means "no voice"
    c.clip = clip;
    c.chunk = chunk;
    c.loop = c.wantLoop = loop;
    c.startedMs = SDL_GetTicks64();
    return c.voice;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Channel* c = Find(voice)) Mix_Volume(int(c - m_channels.data()), MixVolume(volume));
}

// Time spent sounding. Started at 1000 with 200 ms of finished pauses, a voice has played 500 ms
// at 1700. During a pause the clock is read as of its beginning, since that pause joins the total
// only on resuming.
double SdlAudioDevice::PlayedMs(const Channel& c) const {
    uint64_t now = c.paused ? c.pausedAtMs : SDL_GetTicks64();
    return double(now - c.startedMs - c.pausedTotalMs);
}

void SdlAudioDevice::ArmPassEnd(int index) {
    Channel& c = m_channels[size_t(index)];
    double len = c.chunk ? c.chunk->milliseconds : 0;
    if (len <= 0) {
        Mix_HaltChannel(index);
        return;
    }
    // A 300 ms clip that has played for 700 ms is 100 ms into its third pass, so the channel
    // expires in 200 ms.
    double left = len - std::fmod(PlayedMs(c), len);
    Mix_ExpireChannel(index, std::max(1, int(std::ceil(left))));
}

// `loop` is how the mixer is playing the channel now, `wantLoop` what the caller asked for last.
// They differ until the current pass ends.
void SdlAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Channel* c = Find(voice);
    if (!c) return;
    const int index = int(c - m_channels.data());
    c->wantLoop = loop;
    if (loop) {
        if (c->stopAtPassEnd) {
            // Still in its last pass: cancel the end and keep looping.
            Mix_ExpireChannel(index, -1);
            c->stopAtPassEnd = false;
        }
        return;  // a voice playing once picks the loop up when its pass ends (Update)
    }
    // A voice playing once ends by itself and needs no expiry. For a paused one the expiry is set
    // on resuming, when the remaining time starts to run.
    if (c->loop && !c->stopAtPassEnd) {
        c->stopAtPassEnd = true;
        if (!c->paused) ArmPassEnd(index);
    }
}

void SdlAudioDevice::SetPaused(VoiceId voice, bool paused) {
    Channel* c = Find(voice);
    if (!c || c->paused == paused) return;
    const int index = int(c - m_channels.data());
    if (paused) {
        c->pausedAtMs = SDL_GetTicks64();
        c->paused = true;
        Mix_Pause(index);
        if (c->stopAtPassEnd) Mix_ExpireChannel(index, -1);  // the clock of the pass stands still
    } else {
        // The pause must be added before ArmPassEnd, which works out the position in the pass from
        // this total.
        c->pausedTotalMs += SDL_GetTicks64() - c->pausedAtMs;
        c->paused = false;
        Mix_Resume(index);
        if (c->stopAtPassEnd) ArmPassEnd(index);
    }
}

void SdlAudioDevice::Stop(VoiceId voice) {
    Channel* c = Find(voice);
    if (!c) return;
    Mix_HaltChannel(int(c - m_channels.data()));
    *c = Channel{};
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    const Channel* c = Find(voice);
    // The mixer reports a paused channel as playing, so the flag has to be tested separately.
    return c && !c->paused && Mix_Playing(int(c - m_channels.data())) != 0;
}

void SdlAudioDevice::Update() {
    if (!m_open) return;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        if (c.voice == 0 || c.paused || Mix_Playing(int(i)) != 0) continue;
        // The voice keeps its channel and its id, so the caller can go on using it across the
        // restart.
        if (c.wantLoop && !c.loop && c.chunk) {
            // The single pass has ended; from here on the clip loops.
            Mix_PlayChannel(int(i), c.chunk->chunk, -1);
            c.loop = true;
            // The clock starts anew because some time may have passed between the end of the pass
            // and this call. Otherwise a later ArmPassEnd would misjudge where the pass ends.
            c.startedMs = SDL_GetTicks64();
            c.pausedTotalMs = 0;
        } else {
            // Drops the hold on the clip, and the voice id is unknown from now on.
            c = Channel{};
        }
    }
}

}  // namespace Engine::Sdl
