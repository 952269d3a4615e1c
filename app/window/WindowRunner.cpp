#include "app/window/WindowRunner.h"

#include "app/window/ConnectionKey.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/sdl/WindowLoop.h"
#include "kits/ad_screen/AdScreen.h"
#include "kits/consent/ConsentForm.h"
#include "kits/haptics/Haptics.h"

namespace App {
namespace {

// How strongly each haptic shows: the light taps of play faintly, the heavier ones more.
float PulseStrength(Haptics::HapticType type) {
    using T = Haptics::HapticType;
    switch (type) {
        case T::Selection:
        case T::LightImpact:
        case T::SoftImpact: return 1.0f;
        case T::Success:
        case T::Warning:
        case T::MediumImpact: return 1.3f;
        case T::Failure:
        case T::HeavyImpact:
        case T::RigidImpact: return 1.6f;
    }
    return 1.0f;
}

}  // namespace

int RunWindowed(const WindowOptions& options, const std::function<void()>& loadFirstScene) {
    Engine::Sdl::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.supersample = options.supersample;
    config.renderDriver = options.renderDriver;
    config.allowHeadlessDriver = options.allowHeadlessDriver;

    Engine::Sdl::LoopOptions loop;
    loop.frames = options.frames;
    loop.screenshotPath = options.screenshot;
    loop.screenshotAfterFrames = options.screenshotAfterFrames;
    loop.logFrameRate = options.logFrameRate;
    loop.fpsCap = options.fpsCap;

    Engine::Sdl::WindowLoop window;
    // The haptics kit logs and records each haptic itself; the window shows it.
    Haptics::HapticController::SetPresenter(
        [&window](Haptics::HapticType type) { window.Pulse(PulseStrength(type)); });
    // A player sits at the window: full-screen ads wait for a tap on their close button, the
    // player answers the consent form, and a key switches the connection.
    AdKit::AdScreen::SetInteractive(true);
    ConsentKit::ConsentForm::SetInteractive(true);
    int code = window.Run(config, loop, [&loadFirstScene] {
        if (loadFirstScene) loadFirstScene();
        ConnectionKey::Install();
    });
    ConsentKit::ConsentForm::SetInteractive(false);
    AdKit::AdScreen::SetInteractive(false);
    Haptics::HapticController::SetPresenter(nullptr);
    return code == Engine::Sdl::WindowLoop::kExitNoDisplay ? kWindowNoDisplay : code;
}

bool SaveHeadlessScreenshot(const std::string& path) {
    Engine::Sdl::HeadlessRenderer renderer;
    if (!renderer.ready()) return false;
    renderer.Render();
    return renderer.SaveScreenshot(path);
}

}  // namespace App
