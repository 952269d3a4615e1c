// One frame drawn by the device layer with SDL's software renderer at 540 x 960: a level of tube
// segments (MeshRenderers with round tubes of rings x 8 sides, as the tube generator makes
// them) under a HUD of texts and images. Arguments: segments, rings per segment, and the edge
// smoothing: 1 feathered outlines (the default), 2 supersampling, 0 none; and the cached layer
// (1, the default: the unchanging scene is copied from it; 0: everything is drawn every frame,
// the cost of a frame in which the layer is drawn again). 40 x 100 is a large level; 10 x 30 a
// typical one.
// BM_FrameDrawnHud/<level>/<layer> is a whole frame of the Gameplay scene as the player sees it,
// the HUD included, on shipped level n with a stroke in progress (the finger sweeps along the
// first segment), drawn at 540 x 960 with the cached layer on (1) or off (0).
// BM_RenderFrameWindowed draws and presents the same frame in a real window (run it under
// xvfb-run -a -s "-screen 0 1080x1920x24"), with the window's software renderer or, with the
// last argument 1, SDL's OpenGL renderer; it reports an error where there is no display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdl/FrameRenderer.h"
#include "engine/sdl/HeadlessRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "app/scenes/GameplayScene.h"
#include "engine/assets/Resources.h"
#include "engine/input/InputSimulator.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/splines/SplineComputer.h"
#include "src/game/GameManager.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"

namespace {

using namespace Engine;

// A tube of `rings` rings of `sides` vertices along an arc from a to b, bulging sideways, with
// round caps of four rings closing both ends (the last ring of a cap has radius 0), as the tube
// generator builds them.
std::shared_ptr<Mesh> Tube(Vector3 a, Vector3 b, int rings, int sides, float radius) {
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr int capRings = 4;
    auto mesh = std::make_shared<Mesh>("tube");
    std::vector<Vector3> v;
    std::vector<uint32_t> t;
    const Vector3 d = b - a;
    const Vector3 side = Vector3{-d.y, d.x, 0}.Normalized();
    auto ring = [&](Vector3 c, Vector3 fwd, float r) {
        Vector3 right{-fwd.y, fwd.x, 0};
        for (int j = 0; j < sides; ++j) {
            float ang = 2 * pi * float(j) / float(sides);
            v.push_back(c + right * (std::cos(ang) * r) + Vector3{0, 0, 1} * (std::sin(ang) * r));
        }
    };
    auto centre = [&](float s) { return a + d * s + side * (0.4f * std::sin(s * pi)); };
    auto forward = [&](float s) { return (d + side * (0.4f * pi * std::cos(s * pi))).Normalized(); };
    for (int k = capRings; k >= 1; --k) {  // start cap, tip first
        float phi = 0.5f * pi * float(k) / capRings;
        ring(centre(0) - forward(0) * (radius * std::sin(phi)), forward(0), k == capRings ? 0.0f : radius * std::cos(phi));
    }
    for (int r = 0; r < rings; ++r) {
        float s = float(r) / float(rings - 1);
        ring(centre(s), forward(s), radius);
    }
    for (int k = 1; k <= capRings; ++k) {
        float phi = 0.5f * pi * float(k) / capRings;
        ring(centre(1) + forward(1) * (radius * std::sin(phi)), forward(1), k == capRings ? 0.0f : radius * std::cos(phi));
    }
    const int total = rings + 2 * capRings;
    for (int r = 0; r + 1 < total; ++r)
        for (int j = 0; j < sides; ++j) {
            uint32_t p = uint32_t(r * sides + j), q = uint32_t(r * sides + (j + 1) % sides);
            t.insert(t.end(), {p, p + uint32_t(sides), q, q, p + uint32_t(sides), q + uint32_t(sides)});
        }
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    return mesh;
}

void BuildLevel(int segments, int rings) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = Color{0.96f, 0.95f, 0.92f, 1};
    auto material = std::make_shared<Material>(Material::kDefaultShader, Color{0.55f, 0.55f, 0.6f, 1});
    // Nodes on a 5 x 7 grid; segments join neighbours (right, up, diagonal) in turn.
    for (int i = 0; i < segments; ++i) {
        int col = i % 4, row = (i / 4) % 7;
        Vector3 a{-2.2f + 1.2f * float(col), -3.6f + 1.2f * float(row), 0};
        Vector3 step = (i % 3 == 0) ? Vector3{1.2f, 0, 0} : (i % 3 == 1) ? Vector3{0, 1.2f, 0} : Vector3{1.2f, 1.2f, 0};
        auto* go = GameObject::Create("Segment " + std::to_string(i));
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = Tube(a, a + step, rings, 8, 0.14f);
        r->SetSharedMaterial(material);
    }
    auto* canvasGo = GameObject::Create("HUD");
    RectTransform::Of(canvasGo);
    canvasGo->AddComponent<Canvas>();
    auto addText = [&](const char* s, Vector2 at, int size) {
        auto* go = GameObject::Create("Text", canvasGo);
        auto* rt = RectTransform::Of(go);
        rt->anchoredPosition = at;
        rt->sizeDelta = {400, 60};
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->alignment = TextAnchor::MiddleCenter;
    };
    addText("Level 12", {0, 400}, 40);
    addText("Draw the shape in one stroke", {0, 340}, 22);
    for (int i = 0; i < 4; ++i) {
        auto* go = GameObject::Create("Button", canvasGo);
        auto* rt = RectTransform::Of(go);
        rt->anchoredPosition = {-180.0f + 120.0f * float(i), -420};
        rt->sizeDelta = {90, 90};
        go->AddComponent<Image>()->color = Color{0.2f, 0.6f, 0.9f, 1};
    }
    auto* bar = GameObject::Create("Progress", canvasGo);
    RectTransform::Of(bar)->anchoredPosition = {0, 300};
    RectTransform::Of(bar)->sizeDelta = {300, 12};
    auto* img = bar->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.4f;
}

void SetSmoothing(Sdl::FrameRenderer& frame, int smoothing) {
    frame.SetFeathering(smoothing == 1);
    frame.SetSupersample(smoothing == 2 ? 2 : 1);
}

void BM_RenderFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Runtime::Reset();
    Screen::SetResolution(540, 960);
    BuildLevel(int(state.range(0)), int(state.range(1)));
    Runtime::Get().Step(1.0 / 60);
    Sdl::HeadlessRenderer renderer;
    if (!renderer.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    SetSmoothing(*renderer.frame(), int(state.range(2)));
    renderer.frame()->SetLayerCache(state.range(3) != 0);
    renderer.Render();  // uploads the text textures
    renderer.Render();  // the layer, once the scene has stood still for a frame
    for (auto _ : state) renderer.Render();
    state.counters["triangles"] = double(renderer.frame()->stats().triangles);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Runtime::Reset();
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"segments", "rings", "smoothing", "layer"})
    ->Args({40, 100, 1, 1})
    ->Args({40, 100, 1, 0})
    ->Args({40, 100, 2, 0})
    ->Args({40, 100, 0, 0})
    ->Args({10, 30, 1, 1})
    ->Args({10, 30, 1, 0})
    ->Args({10, 30, 2, 0})
    ->Args({10, 30, 0, 0})
    ->Unit(benchmark::kMillisecond);

void BM_FrameDrawnHud(benchmark::State& state) {
    const int level = int(state.range(0));
    // The game's stored settings go to a folder of the benchmark's own.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "strokewise-bench-hud";
    std::filesystem::create_directories(data);
    Debug::SetEchoToStderr(false);
    Runtime::Reset();
    Screen::SetResolution(540, 960);
    Application::SetPersistentDataPath(data.string());
    PlayerPrefs::Open((data / "settings.db").string());
    PlayerPrefs::SetInt("FTUE", 1);  // a returning player: no tutorial over the level
    Resources::SetRoot(SW_ASSETS_DIR);
    GameManager::currentLevelIndex = 1;
    SceneSettings settings = SceneSettings::Parse("{}");
    settings.levelsOrder = {level};
    GameplayScene::Register(settings);
    Sdl::HeadlessRenderer renderer;
    auto finish = [&] {
        Runtime::Reset();
        PlayerPrefs::Close();
        Resources::SetRoot("");
        std::filesystem::remove_all(data);
    };
    if (!renderer.ready()) {
        state.SkipWithError("no software renderer");
        finish();
        return;
    }
    renderer.frame()->SetLayerCache(state.range(1) != 0);
    constexpr double kDelta = 1.0 / 60.0;
    Runtime::Get().LoadSceneNow(GameplayScene::kBuildIndex);
    renderer.Attach();
    for (int i = 0; i < 90; ++i) Runtime::Get().Step(kDelta);  // the bar's entrance is over
    LineTracer* tracer = LineTracer::Instance.Get();
    if (!tracer || tracer->pathDrawers.empty()) {
        state.SkipWithError("no level on screen");
        finish();
        return;
    }
    InputSimulator finger;
    int frame = 0;
    auto at = [&](int f) {
        const double phase = 0.5 - 0.5 * std::cos(double(f) * 0.05);
        return tracer->pathDrawers.front()->spline->EvaluatePosition(0.1 + 0.45 * phase);
    };
    finger.Press(at(0));
    Runtime::Get().Step(kDelta);
    for (int i = 0; i < 120; ++i) {
        finger.MoveTo(at(++frame));
        Runtime::Get().Step(kDelta);
    }
    if (!tracer->isDrawing) {
        state.SkipWithError("the stroke did not start");
        finish();
        return;
    }
    const int64_t builds = renderer.frame()->layerBuilds();
    for (auto _ : state) {
        finger.MoveTo(at(++frame));
        Runtime::Get().Step(kDelta);
    }
    if (!tracer->isDrawing) state.SkipWithError("the stroke ended");
    const auto& stats = renderer.frame()->stats();
    state.counters["uiItems"] = double(stats.uiItems);
    state.counters["cachedUi"] = double(stats.cachedUiItems);
    state.counters["layerBuilds"] = double(renderer.frame()->layerBuilds() - builds);
    finish();
}
BENCHMARK(BM_FrameDrawnHud)->ArgNames({"level", "layer"})->Args({1, 1})->Args({64, 1})->Args({64, 0})->Unit(benchmark::kMicrosecond);

void BM_RenderFrameWindowed(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    Runtime::Reset();
    Sdl::WindowConfig config;
    if (state.range(3)) config.renderDriver = "opengl";
    Sdl::SdlWindow window;
    if (window.Open(config) != Sdl::SdlWindow::OpenResult::Ok) {
        state.SkipWithError("no display");
        return;
    }
    BuildLevel(int(state.range(0)), int(state.range(1)));
    Runtime::Get().Step(1.0 / 60);
    SetSmoothing(*window.frame(), int(state.range(2)));
    window.Draw();
    window.Present();
    for (auto _ : state) {
        SDL_PumpEvents();
        window.Draw();
        window.Present();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(window.rendererName());
    Runtime::Reset();
    window.Close();
}
BENCHMARK(BM_RenderFrameWindowed)
    ->ArgNames({"segments", "rings", "smoothing", "opengl"})
    ->Args({40, 100, 1, 0})
    ->Args({40, 100, 1, 1})
    ->Args({40, 100, 2, 1})
    ->Args({10, 30, 1, 0})
    ->Args({10, 30, 2, 0})
    ->Args({10, 30, 1, 1})
    ->Args({10, 30, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
