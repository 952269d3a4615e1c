#include "src/game/GameManager.h"

#include "engine/camera/Camera.h"
#include "engine/render/Material.h"
#include "src/game/LineTracer.h"

void GameManager::Awake() { Instance = this; }

void GameManager::Start() {
    // The day theme applies at start; the experiments may switch it afterwards.
    SetDayNightMode(false);
}

void GameManager::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

const DayNightModeTheme& GameManager::CurrentTheme() {
    static const DayNightModeTheme neutral = [] {
        DayNightModeTheme t;
        t.baseLineColor = {0.8f, 0.8f, 0.8f, 1};
        t.lineTraceColor = {0.16f, 0.47f, 0.96f, 1};
        t.successLineColor = {0.2f, 0.75f, 0.38f, 1};
        t.failureLineColor = {0.92f, 0.26f, 0.24f, 1};
        t.backgroundColor = {0.97f, 0.96f, 0.93f, 1};
        return t;
    }();
    GameManager* gm = Instance.Get();
    return gm && gm->currentMode ? *gm->currentMode : neutral;
}

void GameManager::SetDayNightMode(bool isNightMode) {
    currentMode = isNightMode ? &nightModeTheme : &dayModeTheme;
    UpdateDayNightThemeData();
}

void GameManager::UpdateDayNightThemeData() {
    if (auto* cam = Engine::Camera::main()) cam->backgroundColor = currentMode->backgroundColor;
    if (auto* tracer = LineTracer::Instance.Get(); tracer && tracer->shapeBaseMaterial)
        tracer->shapeBaseMaterial->color = currentMode->baseLineColor;
    if (hintMaterial) hintMaterial->color = currentMode->tutorialHintLineColor;
}
