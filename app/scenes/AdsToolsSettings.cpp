/*
 * Turns the settings text into a struct that starts from the header's defaults, so a value
 * replaces its default only after its type and range are checked. Load fetches the text and hands
 * it to Parse, which reads each section on its own: a faulty value does not stop the others.
 * Unparsable text or a missing asset gives the defaults.
 */
#include "app/scenes/AdsToolsSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Debug.h"

namespace {

using nlohmann::json;

void Warn(const std::string& key) {
    Engine::Debug::LogWarning("Scene settings: \"" + key + "\" is faulty; keeping its default");
}

// Both limits are allowed, and an absent key returns without a warning. With a margin of 250
// against 0 to 200, the key is logged and out keeps 10.
void ReadNumber(const json& j, const char* key, float& out, float min, float max) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max)
        return Warn(key);
    out = v.get<float>();
}

}  // namespace

AdsToolsSettings AdsToolsSettings::Parse(const std::string& text) {
    AdsToolsSettings s;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // the scene settings reader says so already
    if (doc.contains("inGameAd") && doc["inGameAd"].is_object()) {
        const json& ad = doc["inGameAd"];
        ReadNumber(ad, "maxHeight", s.inGameAdMaxHeight, 20.0f, 960.0f);
        ReadNumber(ad, "margin", s.inGameAdMargin, 0.0f, 200.0f);
    }
    if (doc.contains("monetizationDebugger") && doc["monetizationDebugger"].is_object()) {
        const json& d = doc["monetizationDebugger"];
        if (d.contains("presses")) {
            // The range is tested on 64 bits before the value is narrowed to int. A number written
            // as 5.0 is not an integer to the parser and is refused.
            if (d["presses"].is_number_integer() && d["presses"].get<int64_t>() >= 1 && d["presses"].get<int64_t>() <= 1000)
                s.debuggerPresses = d["presses"].get<int>();
            else
                Warn("presses");
        }
        ReadNumber(d, "width", s.debuggerWidth, 0.01f, 1.0f);
        ReadNumber(d, "height", s.debuggerHeight, 0.01f, 1.0f);
        ReadNumber(d, "lifetime", s.debuggerLifetime, 0.0f, 3600.0f);
    }
    return s;
}

AdsToolsSettings AdsToolsSettings::Load() {
    auto text = Engine::Resources::Load<Engine::TextAsset>("config/settings");
    return Parse(text ? text->text : std::string("{}"));
}
