/*
 * Stands in for sound output by bookkeeping alone: Play hands out a voice id and files a play
 * record, a live state and a hold on the clip. The setters and Stop go through Find, so they act
 * on playing voices and ignore stopped or unknown ids. Stopped states stay in the map, where
 * voice() can still read them.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"

namespace Engine {

bool HeadlessAudioDevice::Open() {
    m_open = true;
    return true;
}

void HeadlessAudioDevice::Close() {
    // States are marked stopped rather than erased, so ids handed out before Close stay readable
    // but no longer react to the setters.
    for (auto& [id, v] : m_voices) v.playing = false;
    m_clips.clear();
    m_open = false;
}

VoiceId HeadlessAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, float pitch, bool loop) {
    if (!m_open || !clip) return 0;
    // Incrementing first makes the first id 1, which leaves 0 to mean that nothing was started.
    VoiceId id = ++m_nextVoice;
    Runtime& rt = Runtime::Get();
    m_played.push_back({clip->name, volume, pitch, loop, rt.time(), rt.unscaledTime(), rt.frameCount(), id});
    m_voices[id] = {clip->name, volume, loop, false, true};
    m_clips[id] = clip;
    return id;
}

HeadlessAudioDevice::VoiceState* HeadlessAudioDevice::Find(VoiceId id) {
    auto it = m_voices.find(id);
    return it != m_voices.end() && it->second.playing ? &it->second : nullptr;
}

void HeadlessAudioDevice::SetVolume(VoiceId id, float volume) {
    if (auto* v = Find(id)) v->volume = volume;
}

void HeadlessAudioDevice::SetLoop(VoiceId id, bool loop) {
    if (auto* v = Find(id)) v->loop = loop;
}

void HeadlessAudioDevice::SetPaused(VoiceId id, bool paused) {
    if (auto* v = Find(id)) v->paused = paused;
}

void HeadlessAudioDevice::Stop(VoiceId id) {
    if (auto* v = Find(id)) {
        v->playing = false;
        m_clips.erase(id);
    }
}

const HeadlessAudioDevice::VoiceState* HeadlessAudioDevice::voice(VoiceId id) const {
    auto it = m_voices.find(id);
    return it != m_voices.end() ? &it->second : nullptr;
}

int HeadlessAudioDevice::playingVoiceCount() const {
    int n = 0;
    for (auto& [id, v] : m_voices) n += v.playing ? 1 : 0;
    return n;
}

}  // namespace Engine
