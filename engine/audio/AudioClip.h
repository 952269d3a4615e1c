#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// A sound in memory: interleaved samples, `channels` per frame, `frequency` frames per
// second. The game makes its clips in code (the sounds are synthesised, not shipped), so a
// clip is created empty and filled with SetData. Samples are kept as floats in -1..1;
// 16-bit data converts exactly both ways, which is what the audio device plays.
class AudioClip : public Asset {
public:
    // nullptr (with a log line) unless lengthSamples >= 0, 1 <= channels <= 8, frequency > 0.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    std::string name;

    int samples() const { return m_samples; }  // frames (samples per channel)
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    float length() const { return float(m_samples) / float(m_frequency); }

    // Writes interleaved samples starting at frame `offsetSamples`. Data past the end of the
    // clip is dropped with a warning; an offset outside the clip is refused.
    bool SetData(std::span<const float> data, int offsetSamples = 0);
    bool SetData(std::span<const int16_t> data, int offsetSamples = 0);
    // Reads as many interleaved samples as fit in `out`, from frame `offsetSamples`.
    bool GetData(std::span<float> out, int offsetSamples = 0) const;

    // All interleaved samples.
    const std::vector<float>& data() const { return m_data; }
    // The samples as signed 16-bit, clamped to the range.
    std::vector<int16_t> ToPcm16() const;

private:
    AudioClip(std::string name, int samples, int channels, int frequency);
    bool CheckOffset(int offsetSamples, const char* what) const;

    int m_samples;
    int m_channels;
    int m_frequency;
    std::vector<float> m_data;
};

}  // namespace Engine
