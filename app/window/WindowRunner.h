#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace App {

struct WindowOptions {
    int width = 540;  // window size at start; resizable within aspect 0.45..0.75
    int height = 960;
    // Quit after this many frames (-1: play until the window is closed).
    int64_t frames = -1;
    // Save the picture of frame `screenshotAfterFrames` (counted from 1; -1 takes `frames`).
    std::string screenshot;
    int64_t screenshotAfterFrames = -1;
    // Edges are smoothed by feathering; 2 draws the world at twice the size instead.
    int supersample = 1;
    // SDL render driver ("software", "opengl"); empty: the software renderer.
    std::string renderDriver;
    // Log the frame rate every two seconds.
    bool logFrameRate = false;
    // Frames per second to pace at instead of the display's rate (0: the display's rate).
    int fpsCap = 0;
    // Treat SDL's dummy/offscreen video drivers as a display (tests only).
    bool allowHeadlessDriver = false;
};

// Exit code of RunWindowed when there is no display to open a window on: nothing has run,
// so the caller can say so and play headless instead.
constexpr int kWindowNoDisplay = 3;

// Opens the game's window and plays: installs the speakers and the haptic pulse, calls
// `loadFirstScene` (which registers and loads the first scene), then runs frames until the
// window closes. Returns 0, kWindowNoDisplay, or 1 on another failure (a screenshot that could
// not be written included).
int RunWindowed(const WindowOptions& options, const std::function<void()>& loadFirstScene);

// Draws the current world headless (software renderer at Screen's size) and saves it as PNG.
// For one picture at the end of a headless run; keep an Engine::Sdl::HeadlessRenderer for more.
bool SaveHeadlessScreenshot(const std::string& path);

}  // namespace App
