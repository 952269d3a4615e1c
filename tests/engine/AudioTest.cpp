// Audio sources against the recording headless device, and with no device at all.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

// Drives sources through Play, PlayOneShot, field changes and frames, then reads what reached the
// device: played() lists started sounds in order, and voice(id) gives the present state of one.
// Clips come from this helper, mono at 1000 samples a second by default, so that short buffers
// stand for whole seconds. Frame moves the clock on by 1/60 s a call, which turns every duration
// into a count of frames. The current device and the listener's volume and pause are global, so
// the fixture sets a new device before each test and puts all three back afterwards.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, int frequency = 1000) {
    // Rounded, not truncated, so a product just below a whole number doesn't lose a sample: 0.1 s
    // at 1000 Hz gives 100.
    auto clip = AudioClip::Create(name, int(std::lround(seconds * float(frequency))), 1, frequency);
    std::vector<float> data(size_t(clip->samples()));
    for (size_t i = 0; i < data.size(); ++i) data[i] = std::sin(float(i) * 0.1f) * 0.5f;
    clip->SetData(std::span<const float>(data));
    return clip;
}

class AudioTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = std::make_shared<HeadlessAudioDevice>();
        AudioDevice::SetCurrent(device);
    }
    void TearDown() override {
        AudioDevice::SetCurrent(nullptr);
        AudioListener::SetVolume(1);
        AudioListener::SetPause(false);
        EngineTest::TearDown();
    }
    AudioSource* MakeSource(const char* name = "Source") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        // Only explicit calls should start sounds, or the indexes into played() would shift; the
        // test for playing on awake turns it back on.
        s->playOnAwake = false;
        return s;
    }
    // Shared with the engine, so its records stay readable after another device becomes current.
    std::shared_ptr<HeadlessAudioDevice> device;
};

TEST_F(AudioTest, OneShotIsRecordedWithItsVolumeAndEndsByItself) {
    auto* source = MakeSource();
    auto click = Tone("click", 0.1f);
    source->volume = 0.8f;
    Frame(3);
    source->PlayOneShot(click, 0.5f);

    ASSERT_EQ(device->played().size(), 1u);
    const auto& rec = device->played()[0];
    EXPECT_EQ(rec.clip, "click");
    EXPECT_FLOAT_EQ(rec.volume, 0.4f) << "source volume times the volume scale";
    EXPECT_FALSE(rec.loop);
    // Three frames have run, numbered from 0, so a sound started after them carries number 2.
    EXPECT_EQ(rec.frame, 2);
    EXPECT_EQ(source->clip, nullptr) << "a one-shot leaves the source's clip alone";
    EXPECT_TRUE(source->isPlaying());

    // The source's volume keeps applying to its one-shot while it sounds.
    source->volume = 0.4f;
    // The device gets the new field value during the frame, still scaled by the call's 0.5: 0.4 *
    // 0.5 = 0.2.
    Frame();
    EXPECT_FLOAT_EQ(device->voice(rec.voice)->volume, 0.2f);

    // With the frame above this makes six, and 6/60 s is the clip's whole length.
    Frame(5);  // 0.1 s of real time after the call
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(device->voice(rec.voice)->playing);
}

TEST_F(AudioTest, ClipPlaysInRealTimeEndsOrLoopsAndPlayRestarts) {
    auto* source = MakeSource();
    source->clip = Tone("music", 1.0f);
    Frame();
    rt().SetTimeScale(0);  // sound does not stop with game time
    source->Play();
    Frame(59);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 59.0 / 60.0, 1e-4);
    Frame();
    EXPECT_FALSE(source->isPlaying()) << "a one-second clip ends in the 60th frame";
    EXPECT_EQ(device->playingVoiceCount(), 0);

    source->loop = true;
    source->Play();
    // 90 frames are 1.5 s, so the one-second loop has wrapped once and stands at 0.5.
    Frame(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5, 1e-3);

    source->Play();
    // First play, looped play and restart: index 1 is the voice the restart must stop, index 2 its
    // replacement.
    ASSERT_EQ(device->played().size(), 3u);
    EXPECT_TRUE(device->played()[2].loop);
    EXPECT_FALSE(device->voice(device->played()[1].voice)->playing) << "a restart stops the old voice";
    EXPECT_EQ(device->playingVoiceCount(), 1);
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, FieldChangesReachTheDeviceAfterTweensAndListenerApplies) {
    auto* source = MakeSource();
    source->clip = Tone("music", 10.0f);
    source->loop = true;
    source->volume = 0.5f;
    Frame();
    source->Play();
    // Kept for the whole test: mute, volume and pause act on this voice and don't start another.
    VoiceId voice = device->played().at(0).voice;
    EXPECT_FLOAT_EQ(device->voice(voice)->volume, 0.5f);

    // A fade changes the field in the tween step, after updates; the device hears it that frame.
    rt().AddPhaseHook(FramePhase::Tweens, [source] { source->volume = 0.25f; });
    Frame();
    EXPECT_FLOAT_EQ(device->voice(voice)->volume, 0.25f);

    source->mute = true;
    Frame();
    EXPECT_FLOAT_EQ(device->voice(voice)->volume, 0.0f);
    source->mute = false;
    // No frame has run since mute was cleared, so this call must also bring the unmuted volume to
    // the device: 0.25 * 0.5 = 0.125.
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(device->voice(voice)->volume, 0.125f) << "listener changes apply at once";

    float before = source->time();
    AudioListener::SetPause(true);
    EXPECT_TRUE(device->voice(voice)->paused);
    Frame(10);
    EXPECT_EQ(source->time(), before) << "a paused listener stops the clock";
    AudioListener::SetPause(false);
    EXPECT_FALSE(device->voice(voice)->paused);

    // The listener's own pause was lifted above, so the paused voice here is due to the background
    // state alone.
    rt().SetInBackground(true);
    EXPECT_TRUE(device->voice(voice)->paused) << "the app in the background is silent";
    rt().SetInBackground(false);
    EXPECT_FALSE(device->voice(voice)->paused);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->voice(voice)->paused);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, DisabledSourceMakesNoSound) {
    auto* source = MakeSource();
    source->clip = Tone("music", 5.0f);
    auto click = Tone("click", 0.1f);
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(click, 1);
    EXPECT_TRUE(device->played().empty());
    EXPECT_FALSE(source->isPlaying());

    // Enabling plays on awake; disabling (here through the object) stops everything.
    source->playOnAwake = true;
    source->SetEnabled(true);
    // Exactly one record: the calls made while disabled were dropped, not kept for later.
    ASSERT_EQ(device->played().size(), 1u);
    source->PlayOneShot(click, 1);
    // Both the clip and a one-shot are sounding here, so a count of zero shows that both voices
    // stop, without waiting for a frame.
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->playingVoiceCount(), 0);
}

// Records like its base but refuses to open, so SetCurrent warns and leaves no current device.
class FailingDevice : public HeadlessAudioDevice {
public:
    bool Open() override { return false; }
};

TEST_F(AudioTest, WithoutAnOpenDeviceEverythingIsASilentNoOp) {
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "device failed to open" : "no device");
        Runtime::Reset();
        if (failing) {
            AudioDevice::SetCurrent(std::make_shared<FailingDevice>());
            EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "Audio device couldn't be opened"));
        } else {
            AudioDevice::SetCurrent(nullptr);
        }
        EXPECT_EQ(AudioDevice::Current(), nullptr);
        auto* source = MakeSource();
        source->clip = Tone("music", 0.5f);
        Frame();
        source->Play();
        source->PlayOneShot(Tone("click", 0.1f), 0.7f);
        source->Pause();
        source->UnPause();
        source->volume = 0.3f;
        AudioListener::SetPause(true);
        // No frame runs between pause and resume, so the half-second clock below loses no time.
        AudioListener::SetPause(false);
        Frame();
        EXPECT_TRUE(source->isPlaying()) << "the clock runs without a device";
        // 31 frames in all since Play, about 0.517 s, just past the clip's 0.5 s.
        Frame(30);
        EXPECT_FALSE(source->isPlaying());
        source->Play();
        // Destroyed while its clock runs, which covers cleanup of a source that never had a voice.
        Object::Destroy(source->gameObject());
        Frame();
    }
    // Voices belong to the device that made them: after a switch, stopping an old source must
    // not stop a voice of the new device that happens to carry the same id.
    Runtime::Reset();
    auto first = std::make_shared<HeadlessAudioDevice>();
    AudioDevice::SetCurrent(first);
    auto* oldSource = MakeSource("Old");
    oldSource->clip = Tone("old", 5.0f);
    oldSource->Play();
    // The fixture's device has played nothing in this test, so its first voice gets the same id as
    // the first voice of the other device.
    AudioDevice::SetCurrent(device);
    auto* newSource = MakeSource("New");
    newSource->clip = Tone("new", 5.0f);
    newSource->Play();
    // Without equal ids the last check would pass even if Stop went to the wrong device.
    ASSERT_EQ(device->played().back().voice, first->played().back().voice) << "ids start afresh per device";
    oldSource->Stop();
    EXPECT_TRUE(device->voice(device->played().back().voice)->playing);
}

TEST_F(AudioTest, ClipDataIsCheckedAndConvertsExactly) {
    EXPECT_EQ(AudioClip::Create("bad", 10, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", 10, 1, 0), nullptr);
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "AudioClip 'bad' couldn't be created"));

    auto clip = AudioClip::Create("stereo", 4, 2, 8000);
    ASSERT_NE(clip, nullptr);
    // Length counts samples per channel: 4 / 8000 s, although the stereo clip holds 8 values.
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / 8000.0f);
    std::vector<int16_t> pcm = {-32768, -1, 0, 1, 12345, 32767, 7, 8, 9, 10};  // two too many
    EXPECT_TRUE(clip->SetData(std::span<const int16_t>(pcm)));
    EXPECT_TRUE(Debug::CapturedContains(LogType::Warning, "2 samples past the end"));
    EXPECT_EQ(clip->ToPcm16(), std::vector<int16_t>(pcm.begin(), pcm.begin() + 8));
    // The offset counts per channel too: 5 is past the clip's 4, though it would lie inside its 8
    // values.
    EXPECT_FALSE(clip->SetData(std::span<const int16_t>(pcm), 5)) << "offset past the clip";

    std::vector<float> tail(4, 9.0f);
    // Offset 3 in stereo starts at value 6, so only 7 and 8 are left to copy; tail[2] and tail[3]
    // keep their 9.
    clip->GetData(std::span<float>(tail), 3);
    EXPECT_FLOAT_EQ(tail[0], 7.0f / 32768.0f);
    EXPECT_FLOAT_EQ(tail[2], 9.0f) << "reading past the end leaves the rest untouched";
}

}  // namespace
