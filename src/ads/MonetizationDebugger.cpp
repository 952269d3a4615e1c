/*
 * Draws one invisible ImGui button in a screen corner and counts its presses until one of them
 * turns logging on. Create builds the object and sets the press count and lifetime, and Start then
 * schedules its destruction. OnEnable and OnDisable register and unregister the component with the
 * ImGui layer, and OnImGui passes each press on to OnLogsButton.
 */
#include "src/ads/MonetizationDebugger.h"

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/platform/Screen.h"
#include "src/ads/AdConstants.h"

MonetizationDebugger::MonetizationDebugger(float widthFraction, float heightFraction)
    : width(widthFraction), height(heightFraction) {
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    // On a 1080 x 1920 screen with fractions 0.2 and 0.1 this gives x 864, y 1728, 216 wide and
    // 192 high.
    bottomRight = {(1.0f - width) * w, (1.0f - height) * h, width * w, height * h};
}

MonetizationDebugger* MonetizationDebugger::Create(float widthFraction, float heightFraction, int32_t presses,
                                                   float lifetimeSeconds) {
    Engine::GameObject* go = Engine::GameObject::Create(kObjectName);
    auto* debugger = go->AddComponent<MonetizationDebugger>(widthFraction, heightFraction);
    // Both values must be in place before Start runs, because Start hands lifetime to Invoke just
    // once.
    debugger->pressesToEnable = presses;
    debugger->lifetime = lifetimeSeconds;
    Engine::Object::DontDestroyOnLoad(go);
    return debugger;
}

void MonetizationDebugger::Start() { Invoke(&MonetizationDebugger::DestroySelf, lifetime); }

void MonetizationDebugger::DestroySelf() { Engine::Object::Destroy(gameObject()); }

void MonetizationDebugger::OnEnable() { Engine::ImGuiLayer::Register(this); }

void MonetizationDebugger::OnDisable() { Engine::ImGuiLayer::Unregister(this); }

void MonetizationDebugger::OnImGui() {
    const ImVec4 clear(transparent.r, transparent.g, transparent.b, transparent.a);
    for (ImGuiCol c : {ImGuiCol_Text, ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive, ImGuiCol_WindowBg,
                       ImGuiCol_Border, ImGuiCol_BorderShadow})
        ImGui::PushStyleColor(c, clear);
    // Without padding the button starts at the window's corner and fills it; otherwise it would be
    // inset and cut off.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::SetNextWindowPos(ImVec2(bottomRight.x, bottomRight.y));
    ImGui::SetNextWindowSize(ImVec2(bottomRight.width, bottomRight.height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##MonetizationDebugger", nullptr, flags)) {
        if (ImGui::Button("Use Logs", ImVec2(bottomRight.width, bottomRight.height))) OnLogsButton();
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    // Must equal the number of colours pushed in the loop above, or the transparent colours would
    // leak into whatever ImGui draws next.
    ImGui::PopStyleColor(7);
}

void MonetizationDebugger::OnLogsButton() {
    ++logsCount;
    // An exact match fires once: with 5 set, the fourth and the sixth press both return here.
    if (logsCount != pressesToEnable) return;
    AdConstants::EnableLogs();
    Engine::Debug::SetLogEnabled(true);
}
