/*
 * Holds the master volume and pause, and pushes each change to the living sources at once instead
 * of waiting for their next LateUpdate.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace Engine {
namespace {
float g_volume = 1;
bool g_pause = false;
}  // namespace

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
    AudioSource::RefreshAll();
}

bool AudioListener::pause() { return g_pause; }

void AudioListener::SetPause(bool paused) {
    g_pause = paused;
    AudioSource::RefreshAll();
}

}  // namespace Engine
