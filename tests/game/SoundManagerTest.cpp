// The sound manager against the recording audio device: the switches, fades that are cut
// short, the scene tracks and the single instance.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/scenes/SoundBank.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "src/game/AppConstants.h"
#include "src/game/Delegates.h"
#include "src/presentation/SoundManager.h"
#include "tests/support/EngineTest.h"

namespace {

using Engine::AudioSource;

// Runs the manager against a device that records each play, so tests can check what was started,
// how often and whether it loops. The two scenes are empty apart from a manager, which is made
// only while buildManager is true.
class SoundManagerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
        device = std::make_shared<Engine::HeadlessAudioDevice>();
        Engine::AudioDevice::SetCurrent(device);
        buildManager = true;
        // Two scenes named as the game's, each with nothing but what a test puts in.
        rt().RegisterScene(0, "Loading", [this] { if (buildManager) MakeManager(); });
        rt().RegisterScene(1, "Gameplay", [this] { if (buildManager) MakeManager(); });
    }
    // The base goes first: it takes the world down while the device is still current. Only then
    // are the device and the static state cleared.
    void TearDown() override {
        EngineTest::TearDown();
        Engine::AudioDevice::SetCurrent(nullptr);
        Delegates::ClearAll();
        AppConstants::ResetToDefaults();
    }
    SoundManager* MakeManager() {
        auto* m = Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        SoundBank::Equip(*m);
        return m;
    }
    // Loads the Loading scene with a manager in it and lets the loading tune fade in.
    SoundManager* Started() {
        rt().LoadSceneNow(0);
        // Cleared once the scene is built, so that a later scene load does not bring a second
        // manager unless a test asks for one.
        buildManager = false;
        // 130 frames are a little over two seconds at 60 frames a second, enough for the tune to
        // start and reach its full volume of 0.5.
        Frame(130);
        SoundManager* m = SoundManager::instance.Get();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // Counts over the whole life of the device, so a restart of the same clip raises the number by
    // one. Tests that look for a restart compare it with an earlier count.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const auto& p : device->played()) n += p.clip == clip;
        return n;
    }

    std::shared_ptr<Engine::HeadlessAudioDevice> device;
    // Read when a scene loads, not when it is registered, so a test can change it between two
    // loads.
    bool buildManager = true;
};

TEST_F(SoundManagerTest, TheLoadingTunePlaysOnceAndTheGameplayTuneLoops) {
    SoundManager* m = Started();
    AudioSource* music = m->musicAudioSource.Get();
    ASSERT_EQ(Plays("LoadingTune"), 1);
    EXPECT_FALSE(device->played().back().loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    rt().LoadSceneNow(1);
    Frame(130);
    EXPECT_EQ(SoundManager::instance.Get(), m) << "survives the scene change";
    ASSERT_EQ(Plays("GameplayTune"), 1);
    EXPECT_TRUE(device->played().back().loop);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    // A seamless loop: the step from its last sample to its first is no bigger than the
    // steps inside it.
    const auto& tune = SoundBank::GameplayTune()->data();
    float largestStep = 0;
    // The biggest jump between neighbouring samples is the yardstick for the jump from the end
    // back to the start. A larger one at the seam would be heard as a click on each round.
    for (size_t i = 1; i < tune.size(); ++i) largestStep = std::max(largestStep, std::fabs(tune[i] - tune[i - 1]));
    EXPECT_LE(std::fabs(tune.front() - tune.back()), largestStep);
}

TEST_F(SoundManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsPlaying) {
    SoundManager* first = Started();
    buildManager = true;
    rt().LoadSceneNow(1);  // a scene that carries its own manager
    Frame(130);
    EXPECT_EQ(SoundManager::instance.Get(), first);
    int managers = 0;
    // Counts the components in the world, because the instance pointer alone would not reveal a
    // second manager left running beside the first.
    rt().ForEachObject([&](Engine::GameObject* g) { managers += g->GetComponent<SoundManager>() != nullptr; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(Plays("GameplayTune"), 1) << "the first manager changed the track, once";
    Delegates::OnMusicAudioToggle.Invoke(true);  // only one subscriber reacts
    // The argument true mutes the music. It fades for one second and is then disabled, so 61
    // frames go just past the end of the fade.
    Frame(61);
    EXPECT_FALSE(first->musicAudioSource->enabled());
}

TEST_F(SoundManagerTest, WithSoundOffNoEffectPlaysFromEitherSource) {
    SoundManager* m = Started();
    const size_t before = device->played().size();
    // The switch is set directly and not through the toggle event, which would fade the sources
    // out and disable them. With both still enabled, only the check of the switch inside the play
    // methods can keep them quiet.
    AppConstants::isSound = false;
    m->PlaySFX_UI(m->gameSoundSFX.buttonClickSound, 1.0f);
    m->PlayTextAudio(m->gameSoundSFX.winSound, 1.0f);
    EXPECT_EQ(device->played().size(), before) << "even though both sources are enabled";
    AppConstants::isSound = true;
    m->PlaySFX_UI(m->gameSoundSFX.buttonClickSound, 1.0f);
    m->PlayTextAudio(m->gameSoundSFX.winSound, 1.0f);
    // One play from each of the two sources.
    EXPECT_EQ(device->played().size(), before + 2);
}

TEST_F(SoundManagerTest, MusicOffAndOnWithinASecondRestartsTheTrackAndFadesItBackIn) {
    SoundManager* m = Started();
    AudioSource* music = m->musicAudioSource.Get();
    // Moves the track on, so that a position near zero after the toggle can only mean a restart.
    Frame(30);
    Delegates::OnMusicAudioToggle.Invoke(true);
    // Half of the one-second fade, so the volume must lie strictly between 0 and 0.5.
    Frame(30);
    const float halfWay = music->volume;
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 0.5f);
    const int plays = Plays("LoadingTune");
    Delegates::OnMusicAudioToggle.Invoke(false);
    EXPECT_TRUE(music->enabled());
    EXPECT_EQ(Plays("LoadingTune"), plays + 1) << "from the beginning";
    EXPECT_LT(music->time(), 0.01f);
    // The interrupted fade-out had 30 frames left. Sixty frames go past the point where it would
    // have disabled the source, and complete the new fade-in.
    Frame(60);
    EXPECT_TRUE(music->enabled()) << "the killed fade-out never disabled it";
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

TEST_F(SoundManagerTest, ASoundToggleDuringAMusicFadeStopsItWhereItIs) {
    // During the fade-out of a track change: the new track never starts.
    {
        SoundManager* m = Started();
        AudioSource* music = m->musicAudioSource.Get();
        m->ChangeMusicWithTransition(m->gameplayMusicClip);
        // Still inside the fade-out. The clip is swapped only when that fade ends, so stopping it
        // here leaves the old clip in place.
        Frame(20);
        Delegates::OnSoundAudioToggle.Invoke(true);
        const float stopped = music->volume;
        // Two seconds, long enough for any fade still alive to move the volume or start the new
        // track.
        Frame(120);
        EXPECT_FLOAT_EQ(music->volume, stopped);
        EXPECT_EQ(Plays("GameplayTune"), 0);
        EXPECT_EQ(music->clip, m->mainMenuMusicClip);
        EXPECT_FALSE(m->SFX_UI_Source->enabled()) << "the effects source did fade out";
    }
    // The second half needs a fresh world, device and manager. Calling the pair by hand keeps the
    // set-ups and tear-downs balanced, because the framework still runs one TearDown at the end.
    TearDown();
    SetUp();
    // During the fade-out of a music mute: the source stays enabled at that volume.
    {
        SoundManager* m = Started();
        AudioSource* music = m->musicAudioSource.Get();
        Delegates::OnMusicAudioToggle.Invoke(true);
        Frame(20);
        // Switching the sound on stops the music fade just as switching it off did above, so the
        // step that would disable the source is never reached.
        Delegates::OnSoundAudioToggle.Invoke(false);
        const float stopped = music->volume;
        EXPECT_GT(stopped, 0.0f);
        Frame(120);
        EXPECT_TRUE(music->enabled());
        EXPECT_FLOAT_EQ(music->volume, stopped);
    }
}

TEST_F(SoundManagerTest, TheSynthesisedClipsHaveTheirShapes) {
    const struct {
        const char* name;
        std::shared_ptr<Engine::AudioClip> clip;
        float minSeconds, maxSeconds;
    } clips[] = {{"Click", SoundBank::Click(), 0.02f, 0.1f},      {"Toggle", SoundBank::Toggle(), 0.15f, 0.15f},
                 {"Win", SoundBank::Win(), 0.5f, 1.5f},            {"Fail", SoundBank::Fail(), 0.3f, 1.0f},
                 {"LoadingTune", SoundBank::LoadingTune(), 2, 6}, {"GameplayTune", SoundBank::GameplayTune(), 5, 20}};
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip, nullptr);
        EXPECT_EQ(c.clip->name, c.name);
        EXPECT_GE(c.clip->length(), c.minSeconds - 1e-3f);
        EXPECT_LE(c.clip->length(), c.maxSeconds + 1e-3f);
        float peak = 0;
        for (float s : c.clip->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << "audible";
        EXPECT_LE(peak, 1.0f) << "never clipped";
    }
    EXPECT_EQ(SoundBank::Click(), SoundBank::Click()) << "made once";
}

}  // namespace
