// The real window under Xvfb: the test runs this binary again inside xvfb-run as a small windowed
// program (a camera and one button), clicks the button with xdotool's real mouse events, and
// checks that the click arrived once as a pointer event and that the window's screenshot was
// written; then widens the window past the portrait shapes with xdotool and checks that it was
// pulled back to aspect 0.75 with Screen following. Skipped where Xvfb or xdotool are missing.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/sdl/WindowLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include <gtest/gtest.h>

using namespace Engine;

namespace {

constexpr const char* kChildVariable = "SW_SDL_WINDOW_CHILD";

bool OnPath(const char* tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::filesystem::path candidate = std::filesystem::path(p.substr(start, end - start)) / tool;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

class WindowClickCounter : public Component, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST(SdlWindowTest, RealMouseClickArrivesOnceAndResizeKeepsThePortraitShape) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "inside the child program";
#ifdef SW_SANITIZED
    GTEST_SKIP() << "under Xvfb the sanitizers report leaks inside system libraries";
#endif
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool missing";
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    auto dir = std::filesystem::temp_directory_path() / ("sw_sdl_window_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string result = (dir / "result.txt").string();
    // Fixed text and our own paths only; the child reads its result path from the variable.
    std::string cmd = "xvfb-run -a -s \"-screen 0 1080x1920x24\" env " + std::string(kChildVariable) + "='" + dir.string() +
                      "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" + self +
                      "' --gtest_filter=SdlWindowTest.ChildWindowProgram > '" + (dir / "child.log").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(result);
    std::string clicks, shot, screen;
    std::getline(in, clicks);
    std::getline(in, shot);
    std::getline(in, screen);
    std::ifstream logIn(dir / "child.log");
    std::string log((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << log;
    EXPECT_EQ(clicks, "clicks 1") << log;
    EXPECT_EQ(shot, "screenshot 540x960") << log;
    EXPECT_EQ(screen, "screen 900x1200") << "widened to 900 x 960, pulled back to 0.75\n" << log;
    std::filesystem::remove_all(dir);
}

// The windowed program the test above starts; it does nothing in a normal test run.
TEST(SdlWindowTest, ChildWindowProgram) {
    const char* dirVar = std::getenv(kChildVariable);
    if (!dirVar) GTEST_SKIP() << "only run by RealMouseClickArrivesOnceAndResizeKeepsThePortraitShape";
    const std::filesystem::path dir = dirVar;
    Runtime::Reset();
    Debug::SetEchoToStderr(true);
    WindowClickCounter* button = nullptr;
    auto build = [&button] {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->AddComponent<Camera>()->backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
        auto* canvasGo = GameObject::Create("Canvas");
        RectTransform::Of(canvasGo);
        canvasGo->AddComponent<Canvas>();
        auto* go = GameObject::Create("Button", canvasGo);
        RectTransform::Of(go)->sizeDelta = {120, 120};
        go->AddComponent<Image>()->color = Color{0.9f, 0.5f, 0.1f, 1};
        button = go->AddComponent<WindowClickCounter>();
    };

    Sdl::WindowLoop loop;
    Sdl::LoopOptions options;
    options.frames = 600;
    options.screenshotPath = (dir / "shot.png").string();
    options.screenshotAfterFrames = 5;
    int64_t clickedAt = -1;
    options.afterFrame = [&](int64_t frame) {
        if (frame == 10) {
            // The button is at the window's centre; the window's place on the X screen decides
            // where the real pointer goes.
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(loop.window().window(), &x, &y);
            SDL_GetWindowSize(loop.window().window(), &w, &h);
            std::string cmd = "xdotool mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) +
                              " mousedown 1 sleep 0.05 mouseup 1 &";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        if (button && button->clicks > 0 && clickedAt < 0) {
            clickedAt = frame;
            ASSERT_EQ(std::system("xdotool search --name '^Strokewise$' windowsize 900 960 &"), 0);
        }
        if (clickedAt >= 0 && (Screen::height() == 1200 || frame > clickedAt + 300)) Engine::Application::Quit();
    };
    int rc = loop.Run(Sdl::WindowConfig{}, options, build);
    ASSERT_EQ(rc, Sdl::WindowLoop::kExitOk);
    SDL_Surface* png = IMG_Load((dir / "shot.png").c_str());
    std::ofstream out(dir / "result.txt");
    out << "clicks " << (button ? button->clicks : -1) << "\n";
    out << "screenshot " << (png ? png->w : 0) << "x" << (png ? png->h : 0) << "\n";
    out << "screen " << Screen::width() << "x" << Screen::height() << "\n";
    if (png) SDL_FreeSurface(png);
    std::printf("frames %lld, first frame %.0f ms after start, %.1f fps\n", (long long)loop.figures().frames,
                loop.figures().firstFrameMs, double(loop.figures().framesDrawn) / std::max(loop.figures().seconds, 1e-9));
}

}  // namespace
