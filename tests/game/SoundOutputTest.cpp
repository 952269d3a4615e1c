// The game's click through the real speakers (SDL's disk driver writes the mixed output to a
// file): heard with sound on at volume 1, silent with the sound switched off.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL.h>

#include "app/scenes/GameplayScene.h"
#include "engine/audio/AudioDevice.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "src/game/AppConstants.h"
#include "src/presentation/SoundManager.h"
#include "tests/support/EngineTest.h"

namespace {

// Plays the click through the real SDL device and measures the file that SDL writes, so the mixing
// is tested along with the sound switch.
class SoundOutputTest : public Testing::EngineTest {
protected:
    std::string raw;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time from writing to one file.
        raw = (std::filesystem::temp_directory_path() / ("sw_click_" + std::to_string(::getpid()) + ".raw")).string();
        // Both variables have to be set before a device is opened, because SDL reads them when it
        // starts its audio.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
    void TearDown() override {
        Engine::AudioDevice::SetCurrent(nullptr);
        // Goes back to the dummy driver, so later tests in this process do not open a real audio
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(raw);
        AppConstants::ResetToDefaults();
        EngineTest::TearDown();
    }
    // The loudest sample of the output, 0..1.
    float PeakOfClick(bool soundOn) {
        // An old file would let the loud click of an earlier call count as the output of this one.
        std::filesystem::remove(raw);
        auto device = std::make_shared<Engine::Sdl::SdlAudioDevice>();
        Engine::AudioDevice::SetCurrent(device);
        EXPECT_EQ(device->driver(), "disk");
        AppConstants::isSound = soundOn;
        GameplayScene::EnsureServices(SceneSettings::Parse("{}"));
        Frame();
        SoundManager* sound = SoundManager::instance.Get();
        EXPECT_NE(sound, nullptr);
        if (sound) sound->PlaySFX_UI(sound->gameSoundSFX.buttonClickSound, 1.0f);
        Frame(2);
        // SDL writes the sound on its own thread in real time, so stepping frames is not enough;
        // this wait lets the click get to the file.
        SDL_Delay(300);
        Engine::AudioDevice::SetCurrent(nullptr);  // closes the file
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Samples are 16-bit with the low byte first: the bytes 0x00 and 0x40 give 0x4000,
            // which is 16384, or 0.5 after the division below.
            const int16_t v = int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8);
            peak = std::max(peak, std::abs(int(v)));
        }
        // Ends the world, so the next call builds a new sound manager for its own device.
        Engine::Runtime::Reset();
        return float(peak) / 32768.0f;
    }
};

TEST_F(SoundOutputTest, TheClickIsHeardWithSoundOnAndNotWithSoundOff) {
    EXPECT_GT(PeakOfClick(true), 0.05f);
    EXPECT_LT(PeakOfClick(false), 0.001f);
}

}  // namespace
