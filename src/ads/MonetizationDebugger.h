#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

// A short-lived, invisible button in the bottom-right corner of the screen that lets a tester
// switch the ads logging on in a release build: pressed `pressesToEnable` times within the
// first `lifetime` seconds of the component's life, it calls AdConstants::EnableLogs (the toast
// "Logs Enabled", the stored switch) and switches the engine's log output on at once. Further
// presses do nothing more. After its lifetime its scene object is destroyed, so later presses
// reach nothing.
//
// It draws with the engine's immediate-mode interface, in a transparent colour, so nothing of
// it is seen. The Loading scene creates it at run time on an object named
// "MonetizationDebugger" (Create), which survives scene loads so that the lifetime alone
// decides how long it is there.
class MonetizationDebugger : public Engine::Component, public Engine::ImGuiDrawer {
public:
    static constexpr const char* kObjectName = "MonetizationDebugger";

    // Presses of the logging button so far.
    int32_t logsCount = 0;
    // The button's size as fractions of the screen's width and height.
    float width = 0.2f;
    float height = 0.1f;
    // The logging button in pixels with the origin top-left and y downwards: x = (1 - width) x
    // screen width, y = (1 - height) x screen height, width x screen width wide, height x
    // screen height high. Computed once, from the screen size at construction.
    Engine::Rect bottomRight;
    // The drawing colour: white with alpha 0, which makes the button invisible.
    Engine::Color transparent{1, 1, 1, 0};
    // The press that switches the logs on, and the seconds (game time) the button exists for.
    int32_t pressesToEnable = 5;
    float lifetime = 10.0f;

    MonetizationDebugger() : MonetizationDebugger(0.2f, 0.1f) {}
    MonetizationDebugger(float widthFraction, float heightFraction);

    // A new object "MonetizationDebugger" with the debugger on it, kept across scene loads.
    static MonetizationDebugger* Create(float widthFraction, float heightFraction, int32_t presses, float lifetimeSeconds);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnImGui() override;

private:
    void DestroySelf();
    void OnLogsButton();
};
