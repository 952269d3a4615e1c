#include "engine/imgui/ImGuiLayer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"

namespace Engine {
namespace {

struct LayerState {
    std::vector<ImGuiDrawer*> drawers;
    std::vector<ImGuiDrawer*> scratch;  // the drawers of the frame being run
    std::weak_ptr<int> hookToken;
    ImGuiContext* context = nullptr;
    bool hasDrawData = false;
    int64_t framesRun = 0;
    int fontPixels = 0;  // size the atlas was built at
    uint64_t fontVersion = 0;
    unsigned char* atlasPixels = nullptr;
    int atlasWidth = 0, atlasHeight = 0;
    ImVec2 lastPointer{-FLT_MAX, -FLT_MAX};
};

LayerState& State() {
    static LayerState state;
    return state;
}

// The interface text: the system's DejaVu Sans where it is installed, else ImGui's own font.
const std::string& FontPath() {
    static const std::string path = [] {
        for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                                "/usr/share/fonts/dejavu-sans-fonts"}) {
            std::error_code ec;
            std::filesystem::path p = std::filesystem::path(dir) / "DejaVuSans.ttf";
            if (std::filesystem::exists(p, ec)) return p.string();
        }
        return std::string();
    }();
    return path;
}

void BuildFonts(LayerState& s, int pixels) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFont* font = nullptr;
    if (!FontPath().empty()) font = io.Fonts->AddFontFromFileTTF(FontPath().c_str(), float(pixels));
    if (!font) {
        ImFontConfig config;
        config.SizePixels = float(pixels);
        io.Fonts->AddFontDefault(&config);
    }
    io.Fonts->GetTexDataAsRGBA32(&s.atlasPixels, &s.atlasWidth, &s.atlasHeight);
    // The renderer draws every command with the one font texture it keeps.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(1)));
    s.fontPixels = pixels;
    ++s.fontVersion;
}

void EnsureContext(LayerState& s) {
    if (s.context) return;
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Tests and players' folders get no files from the interface.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendPlatformName = "strokewise-engine";
    io.BackendRendererName = "strokewise-engine";
    ImGui::StyleColorsDark();
}

// The finger (or the mouse) as ImGui expects it: a position in top-left pixels and one button.
void FeedPointer(LayerState& s, ImGuiIO& io, float screenHeight) {
    bool down = false;
    bool known = false;
    Vector2 p;
    if (Input::touchCount() > 0) {
        Touch t = Input::GetTouch(0);
        p = t.position;
        known = true;
        down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    } else if (Input::mousePresent()) {
        Vector3 m = Input::mousePosition();
        p = {m.x, m.y};
        known = true;
        down = Input::GetMouseButton(0);
    }
    // A lifted finger leaves no pointer; the release still lands where it was, so a tap that
    // ends in one frame presses the button it started on.
    if (known) s.lastPointer = ImVec2(p.x, screenHeight - p.y);
    io.MousePos = s.lastPointer;
    io.MouseDown[0] = down;
    for (int i = 1; i < 5; ++i) io.MouseDown[i] = false;
}

}  // namespace

ImGuiDrawer::~ImGuiDrawer() { ImGuiLayer::Unregister(this); }

void ImGuiLayer::Register(ImGuiDrawer* drawer) {
    if (!drawer) return;
    LayerState& s = State();
    if (std::find(s.drawers.begin(), s.drawers.end(), drawer) == s.drawers.end()) s.drawers.push_back(drawer);
    Attach();
}

void ImGuiLayer::Unregister(ImGuiDrawer* drawer) {
    LayerState& s = State();
    s.drawers.erase(std::remove(s.drawers.begin(), s.drawers.end(), drawer), s.drawers.end());
}

bool ImGuiLayer::IsRegistered(const ImGuiDrawer* drawer) {
    const LayerState& s = State();
    return std::find(s.drawers.begin(), s.drawers.end(), drawer) != s.drawers.end();
}

size_t ImGuiLayer::drawerCount() { return State().drawers.size(); }

ImDrawData* ImGuiLayer::drawData() {
    LayerState& s = State();
    // A reset world dropped the hook: the data of its last frame belongs to no frame now.
    if (!s.hasDrawData || s.hookToken.expired() || !s.context) return nullptr;
    ImDrawData* data = ImGui::GetDrawData();
    return data && data->Valid ? data : nullptr;
}

int64_t ImGuiLayer::framesRun() { return State().framesRun; }

const unsigned char* ImGuiLayer::fontPixels(int& width, int& height, uint64_t& version) {
    const LayerState& s = State();
    width = s.atlasWidth;
    height = s.atlasHeight;
    version = s.fontVersion;
    return s.atlasPixels;
}

void ImGuiLayer::Attach() {
    LayerState& s = State();
    if (!s.hookToken.expired()) return;
    s.hasDrawData = false;
    // The frame reads the pointer; the input step must be hooked before the render step runs,
    // not from inside it.
    Input::Attach();
    auto token = std::make_shared<int>(0);
    Runtime::Get().AddPhaseHook(FramePhase::Render, [token] { RunFrame(); }, kHookOrder);
    s.hookToken = token;
}

void ImGuiLayer::RunFrame() {
    LayerState& s = State();
    if (s.drawers.empty()) {
        s.hasDrawData = false;
        return;
    }
    EnsureContext(s);
    ImGuiIO& io = ImGui::GetIO();
    const float w = float(std::max(Screen::width(), 1)), h = float(std::max(Screen::height(), 1));
    const int pixels = std::max(10, int(std::lround(kFontPixels * h / 960.0f)));
    if (pixels != s.fontPixels) BuildFonts(s, pixels);
    io.DisplaySize = ImVec2(w, h);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui wants a positive step; a paused or first frame counts as a millisecond.
    io.DeltaTime = float(std::max(Runtime::Get().unscaledDeltaTime(), 1e-3));
    FeedPointer(s, io, h);

    ImGui::NewFrame();
    s.scratch.assign(s.drawers.begin(), s.drawers.end());
    for (ImGuiDrawer* drawer : s.scratch) {
        // One drawer may switch another off while drawing.
        if (!IsRegistered(drawer)) continue;
        ImGui::PushID(drawer);
        drawer->OnImGui();
        ImGui::PopID();
    }
    ImGui::Render();
    s.hasDrawData = true;
    ++s.framesRun;
}

}  // namespace Engine
