#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct ImDrawData;

namespace Engine {

// Something that draws with the immediate-mode interface. It draws only while registered:
// components register in OnEnable and unregister in OnDisable, so a disabled or destroyed
// component is never called. Destroying a drawer unregisters it too.
class ImGuiDrawer {
public:
    ImGuiDrawer() = default;
    ImGuiDrawer(const ImGuiDrawer&) = delete;
    ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;
    virtual ~ImGuiDrawer();
    // Called once per frame, between the layer's NewFrame and Render, on the main thread.
    // Every ImGui::Begin must have its End here.
    virtual void OnImGui() = 0;
};

// The engine's immediate-mode interface: Dear ImGui, fed by the engine's own input and clock
// and drawn by the engine's renderer (engine/sdl draws the draw lists), so it behaves the same
// in the window and headless, and tests press its buttons with queued input like a player.
//
// The frame: at the render step of every frame in which at least one drawer is registered,
// the layer gives ImGui the screen size (engine screen pixels; ImGui's origin is top-left, y
// down), the real time since the last frame and the pointer (the first finger, else the mouse
// with its left button), runs every drawer in registration order, and keeps the draw data for
// the renderer. With no drawer registered the layer does nothing at all: no ImGui frame, no
// allocation, and the renderer finds no draw data.
//
// ImGui keeps no files: no settings file, no log file. Main thread only.
class ImGuiLayer {
public:
    static void Register(ImGuiDrawer* drawer);
    static void Unregister(ImGuiDrawer* drawer);
    static bool IsRegistered(const ImGuiDrawer* drawer);
    static size_t drawerCount();

    // Draw data of the last immediate-mode frame, or null when the last frame ran none (or
    // the world was reset since). Valid until the next frame's render step.
    static ImDrawData* drawData();
    // The ImGui frames run since the process started (for tests and figures).
    static int64_t framesRun();

    // The font atlas as RGBA8 pixels, rows from the top; its version changes whenever the
    // atlas is rebuilt, so a renderer knows to upload it again. Null before the first frame.
    static const unsigned char* fontPixels(int& width, int& height, uint64_t& version);

    // Text size of the interface (pixels of the default font at scale 1 on a 960-pixel-high
    // screen); the layer scales it with the screen height.
    static constexpr float kFontPixels = 13.0f;

    // Render-step order: before the headless renderer (1000) draws the frame.
    static constexpr int kHookOrder = 500;

private:
    static void Attach();
    static void RunFrame();
};

}  // namespace Engine
