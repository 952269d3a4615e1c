/*
 * Plays one main clip and any number of overlapping one-shots per source, timing them itself so
 * that they end on schedule even without a device. Play and PlayOneShot start voices; each
 * LateUpdate then advances the clocks, retires what has run out and sends the device only the
 * values that changed. Living sources sit in a shared list, through which the listener's volume
 * and pause reach them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {

// Frame deltas are summed in double precision; a one-second clip must end in the 60th frame
// of 1/60 s even though the sum comes out a hair below 1.
constexpr double kTimeEpsilon = 1e-6;

std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

AudioSource::~AudioSource() {
    // Without this a looping voice would play on with nobody left to stop it.
    StopVoice(m_main);
    for (Voice& v : m_oneShots) StopVoice(v);
    std::erase(Sources(), this);
}

void AudioSource::RefreshAll() {
    for (AudioSource* s : Sources()) s->Sync();
}

bool AudioSource::CanSound() const {
    return !IsDestroyed() && enabled() && gameObject() && gameObject()->activeInHierarchy();
}

bool AudioSource::EffectivelyPaused() const {
    return m_paused || AudioListener::pause() || Runtime::Get().inBackground();
}

float AudioSource::OutputVolume(float scale) const {
    if (mute) return 0;
    // The scale may exceed 1 but the result may not: volume 0.5 with scale 3 gives 1.5, sent as 1.
    // A NaN passes through clamp, hence the separate check.
    float v = std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f) * AudioListener::volume();
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::StartVoice(Voice& v, bool loopVoice) {
    v.startFrame = Runtime::Get().frameCount();
    // An id of 0 makes SyncVoice and StopVoice skip the voice, so with no device only its clock
    // runs.
    v.id = 0;
    v.generation = AudioDevice::generation();
    AudioDevice* device = AudioDevice::Current();
    if (!device) return;
    v.sentVolume = OutputVolume(v.scale);
    v.sentLoop = loopVoice;
    // Play has no pause argument, so the voice is recorded as running; the SyncVoice below then
    // pauses it if the source, the listener or the application is paused.
    v.sentPaused = false;
    v.id = device->Play(v.clip, v.sentVolume, v.pitch, loopVoice);
    SyncVoice(v, loopVoice);
}

void AudioSource::SyncVoice(Voice& v, bool loopVoice) {
    // A voice begun on an earlier device is not restarted on the new one; it stays silent while
    // its time runs out.
    if (v.id == 0 || v.generation != AudioDevice::generation()) return;
    AudioDevice* device = AudioDevice::Current();
    if (!device) return;
    float vol = OutputVolume(v.scale);
    if (vol != v.sentVolume) {
        device->SetVolume(v.id, vol);
        v.sentVolume = vol;
    }
    bool paused = EffectivelyPaused();
    if (paused != v.sentPaused) {
        device->SetPaused(v.id, paused);
        v.sentPaused = paused;
    }
    if (loopVoice != v.sentLoop) {
        device->SetLoop(v.id, loopVoice);
        v.sentLoop = loopVoice;
    }
}

void AudioSource::StopVoice(Voice& v) {
    if (v.id != 0 && v.generation == AudioDevice::generation())
        if (AudioDevice* device = AudioDevice::Current()) device->Stop(v.id);
    v.id = 0;
}

void AudioSource::Play() {
    if (!CanSound()) return;
    StopVoice(m_main);
    m_playing = false;
    m_paused = false;
    m_time = 0;
    if (!clip) return;
    // Clip and pitch are copied, so changing those fields later affects only the next Play; `loop`
    // is read afresh each frame.
    m_main.clip = clip;
    m_main.scale = 1;
    m_main.pitch = pitch;
    m_playing = true;
    StartVoice(m_main, loop);
}

void AudioSource::Stop() {
    StopVoice(m_main);
    m_main.clip.reset();
    for (Voice& v : m_oneShots) StopVoice(v);
    m_oneShots.clear();
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Pause() {
    m_paused = true;
    Sync();
}

void AudioSource::UnPause() {
    m_paused = false;
    Sync();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Debug::LogWarning("PlayOneShot was called with a null audio clip");
        return;
    }
    if (!CanSound()) return;
    Voice v;
    v.clip = oneShotClip;
    v.scale = volumeScale;
    v.pitch = pitch;
    // Seconds at normal speed, used up at the rate of the pitch: a 1 s clip at pitch 2 is gone in
    // half a second.
    v.remaining = oneShotClip->length();
    StartVoice(v, false);
    m_oneShots.push_back(std::move(v));
}

// Looks only at this source's own pause; under a listener or background pause it still reports
// true.
bool AudioSource::isPlaying() const { return !m_paused && (m_playing || !m_oneShots.empty()); }

void AudioSource::Advance(double dt) {
    if (EffectivelyPaused() || dt <= 0) return;
    int64_t frame = Runtime::Get().frameCount();
    // A clip started this frame starts counting with the next one: this frame's delta was
    // spent before it began.
    if (m_playing && frame > m_main.startFrame) {
        double len = m_main.clip->length();
        // A negative pitch counts as 0, which holds the clock still.
        m_time += dt * std::max(m_main.pitch, 0.0f);
        if (m_time + kTimeEpsilon >= len) {
            if (loop && len > 0) {
                // Carries the overshoot into the next round: a 1 s clip that reaches 1.01 goes on
                // from about 0.01.
                m_time = std::fmod(m_time + kTimeEpsilon, len);
            } else if (!loop) {
                StopVoice(m_main);
                m_main.clip.reset();
                m_playing = false;
                m_time = 0;
            } else {
                // An empty looping clip stays at 0 and keeps playing; fmod by a zero length would
                // give NaN.
                m_time = 0;
            }
        }
    }
    for (Voice& v : m_oneShots)
        if (frame > v.startFrame) v.remaining -= dt * std::max(v.pitch, 0.0f);
    std::erase_if(m_oneShots, [](Voice& v) {
        if (v.remaining > kTimeEpsilon) return false;
        StopVoice(v);
        return true;
    });
}

void AudioSource::Sync() {
    SyncVoice(m_main, loop);
    for (Voice& v : m_oneShots) SyncVoice(v, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip && !m_playing) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    // Unscaled time keeps sound independent of the game's time scale. Advancing first means that
    // voices which have just ended get no further updates from Sync.
    Advance(Runtime::Get().unscaledDeltaTime());
    Sync();
}

// The argument is ignored, as EffectivelyPaused asks the runtime itself.
void AudioSource::OnApplicationPause(bool) { Sync(); }

}  // namespace Engine
