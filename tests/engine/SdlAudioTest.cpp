// The speakers on SDL_mixer, listened to through SDL's disk driver (the mixed S16 stereo output
// written to a file): a clip is in the output at its volume and absent when not played, a loop
// repeats until stopped, and a machine without a sound device plays silently after one log line.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <span>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Engine::Sdl::SdlAudioDevice;

namespace {

std::shared_ptr<AudioClip> Sine(const char* name, float seconds, float amplitude) {
    const int rate = 44100, n = int(seconds * rate);
    auto clip = AudioClip::Create(name, n, 1, rate);
    std::vector<float> data(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) data[size_t(i)] = amplitude * std::sin(2 * std::numbers::pi_v<float> * 440.0f * float(i) / rate);
    clip->SetData(std::span<const float>(data));
    return clip;
}

class SdlAudioTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        raw = (std::filesystem::temp_directory_path() / ("sw_sdl_audio_" + std::to_string(::getpid()) + ".raw")).string();
        std::filesystem::remove(raw);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
    void TearDown() override {
        AudioDevice::SetCurrent(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(raw);
        EngineTest::TearDown();
    }

    // The output written so far, one int16 per channel sample.
    std::vector<int16_t> Output() const {
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> s(bytes.size() / 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }
    static float Peak(const std::vector<int16_t>& s) {
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        return float(peak) / 32768.0f;
    }
    // Stereo frames that are not silent.
    static size_t SoundingFrames(const std::vector<int16_t>& s) {
        size_t n = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) n += (std::abs(s[i]) > 300 || std::abs(s[i + 1]) > 300) ? 1 : 0;
        return n;
    }

    std::string raw;
};

TEST_F(SdlAudioTest, ClipIsInTheOutputAtItsVolumeAndAbsentWhenNotPlayed) {
    struct Case {
        bool played;
        float volume;
        float minPeak, maxPeak;
    };
    for (Case c : {Case{true, 1.0f, 0.45f, 0.55f}, Case{true, 0.5f, 0.2f, 0.3f}, Case{false, 1.0f, 0.0f, 0.001f}}) {
        SCOPED_TRACE(::testing::Message() << "played " << c.played << " volume " << c.volume);
        auto device = std::make_shared<SdlAudioDevice>();
        AudioDevice::SetCurrent(device);
        ASSERT_TRUE(device->isOpen());
        ASSERT_EQ(device->driver(), "disk");
        EXPECT_FALSE(device->silent());
        // Through a source, as the game's sound manager plays its clips.
        auto* source = GameObject::Create("Sound")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->volume = c.volume;
        auto click = Sine("click", 0.15f, 0.5f);
        if (c.played) source->PlayOneShot(click);
        Frame();
        SDL_Delay(400);
        AudioDevice::SetCurrent(nullptr);  // closes: the file is complete
        auto out = Output();
        ASSERT_GT(out.size(), 44100u / 4) << "the disk driver wrote the mixed output";
        float peak = Peak(out);
        EXPECT_GE(peak, c.minPeak);
        EXPECT_LE(peak, c.maxPeak);
        if (c.played) {
            // The whole click, once: 0.15 s of sound, give or take a buffer.
            EXPECT_NEAR(double(SoundingFrames(out)), 0.15 * 44100, 0.03 * 44100);
        }
        Runtime::Reset();
    }
}

TEST_F(SdlAudioTest, LoopRepeatsUntilStopped) {
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open());
    auto tone = Sine("tune", 0.1f, 0.4f);
    VoiceId v = device.Play(tone, 1.0f, 1.0f, true);
    ASSERT_NE(v, 0u);
    SDL_Delay(450);
    EXPECT_TRUE(device.IsPlaying(v));
    device.Stop(v);
    EXPECT_FALSE(device.IsPlaying(v));
    device.Stop(v);  // a stopped voice is unknown: ignored
    device.SetVolume(v, 0.3f);
    SDL_Delay(200);
    device.Close();
    auto out = Output();
    // At least three passes of the 0.1 s clip, and the last 0.1 s silent.
    EXPECT_GT(SoundingFrames(out), size_t(0.3 * 44100));
    ASSERT_GT(out.size(), size_t(2 * 4410));
    std::vector<int16_t> tail(out.end() - 2 * 4410, out.end());
    EXPECT_EQ(SoundingFrames(tail), 0u);
}

TEST_F(SdlAudioTest, NoSoundDeviceMeansOneLogLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = std::make_shared<SdlAudioDevice>();
    AudioDevice::SetCurrent(device);
    EXPECT_TRUE(device->isOpen()) << "the silent stand-in counts as open: the game sees no failure";
    EXPECT_TRUE(device->silent());
    EXPECT_EQ(device->driver(), "dummy");
    int lines = 0;
    for (const LogEntry& e : Debug::Captured()) lines += e.message.find("Audio") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Debug::CapturedContains("Audio: no sound device"));

    // Everything plays as usual, into silence.
    auto* source = GameObject::Create("Sound")->AddComponent<AudioSource>();
    source->clip = Sine("tune", 0.2f, 0.5f);
    source->loop = true;
    source->Play();
    Frame(3);
    source->Pause();
    source->UnPause();
    source->volume = 0.2f;
    Frame();
    source->Stop();
    EXPECT_FALSE(Debug::CapturedContains(LogType::Error, "Audio"));

    // A closed device refuses quietly.
    device->Close();
    EXPECT_EQ(device->Play(source->clip, 1, 1, false), 0u);
    device->SetPaused(12345, true);
}

}  // namespace
