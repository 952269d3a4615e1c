/*
 * Creates sound clips and copies samples in and out of their interleaved float buffer. Offsets are
 * given in frames and multiplied by the channel count to index the buffer, while the spans are
 * counted in single samples. The 16-bit SetData converts its input and hands it to the float
 * version, and ToPcm16 goes the other way.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Debug.h"

namespace Engine {

AudioClip::AudioClip(std::string name_, int samples, int channels, int frequency)
    : name(std::move(name_)), m_samples(samples), m_channels(channels), m_frequency(frequency),
      m_data(size_t(samples) * size_t(channels), 0.0f) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if (lengthSamples < 0 || channels < 1 || channels > 8 || frequency <= 0) {
        Debug::LogError("AudioClip '" + name + "' couldn't be created: length " + std::to_string(lengthSamples) +
                        ", channels " + std::to_string(channels) + ", frequency " + std::to_string(frequency));
        return nullptr;
    }
    // The constructor is private, which rules out make_shared here.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, frequency));
}

bool AudioClip::CheckOffset(int offsetSamples, const char* what) const {
    // An offset equal to the length is accepted; it leaves no room, so nothing is copied.
    if (offsetSamples >= 0 && offsetSamples <= m_samples) return true;
    Debug::LogError("AudioClip '" + name + "' " + what + ": offset " + std::to_string(offsetSamples) +
                    " is outside the clip's " + std::to_string(m_samples) + " samples");
    return false;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckOffset(offsetSamples, "SetData")) return false;
    size_t start = size_t(offsetSamples) * size_t(m_channels);
    // A stereo clip of 100 frames holds 200 samples; at offset 99 the start is 198, so of 6
    // samples 2 are written and 4 dropped.
    size_t n = std::min(data.size(), m_data.size() - start);
    if (n < data.size())
        Debug::LogWarning("AudioClip '" + name + "' SetData: " + std::to_string(data.size() - n) +
                          " samples past the end of the clip were dropped");
    std::copy_n(data.begin(), n, m_data.begin() + std::ptrdiff_t(start));
    return true;
}

bool AudioClip::SetData(std::span<const int16_t> data, int offsetSamples) {
    std::vector<float> converted(data.size());
    // Dividing by a power of two is exact in float: -32768 becomes -1 and 16384 becomes 0.5.
    for (size_t i = 0; i < data.size(); ++i) converted[i] = float(data[i]) / 32768.0f;
    return SetData(std::span<const float>(converted), offsetSamples);
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (!CheckOffset(offsetSamples, "GetData")) return false;
    size_t start = size_t(offsetSamples) * size_t(m_channels);
    // When the clip ends first, the rest of `out` keeps its old contents and the call still
    // succeeds.
    size_t n = std::min(out.size(), m_data.size() - start);
    std::copy_n(m_data.begin() + std::ptrdiff_t(start), n, out.begin());
    return true;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> out(m_data.size());
    for (size_t i = 0; i < m_data.size(); ++i) {
        float s = std::round(m_data[i] * 32768.0f);
        if (std::isnan(s)) s = 0;  // a NaN would make the conversion undefined
        // Full scale needs the clamp: 1.0 scales to 32768, one more than int16_t can hold.
        out[i] = int16_t(std::clamp(s, -32768.0f, 32767.0f));
    }
    return out;
}

}  // namespace Engine
