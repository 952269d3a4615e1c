/*
 * Turns the JSON settings text into a SceneSettings, starting from the defaults and replacing one
 * value at a time. Load fetches the text and hands it to Parse, which walks the sections and
 * passes simple values to the Read helpers. A faulty value costs only itself: it is logged and its
 * default stays, while the rest is still read. A missing key, or a section that is not an object,
 * is passed over without a warning. Helpers write their output only after the whole value has been
 * checked, so no half-read vector or colour gets through.
 */
#include "app/scenes/SceneSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/log/Debug.h"

namespace {

using nlohmann::json;

void Warn(const std::string& key) { Engine::Debug::LogWarning("Scene settings: \"" + key + "\" is faulty; keeping its default"); }

// Returns true only if `out` was written. A missing key and a faulty one both give false, but only
// the faulty one is logged. Range checks are left to the caller, which therefore reads into a
// local first.
bool ReadNumber(const json& j, const std::string& key, float& out) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        Warn(key);
        return false;
    }
    out = v.get<float>();
    return true;
}

void ReadVector(const json& j, const std::string& key, Engine::Vector3& out) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    // The size is tested before the elements, because indexing a constant JSON array past its end
    // is undefined.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        Warn(key);
        return;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

void ReadColor(const json& j, const std::string& key, Engine::Color& out) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return Warn(key);
    // Alpha starts at 1, so a colour of three numbers is opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return Warn(key);
        c[i] = v[i].get<float>();
        // Channels are fractions, not bytes: [255, 0, 0] is refused at its first number and the
        // default colour stays whole.
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return Warn(key);
    }
    out = {c[0], c[1], c[2], c[3]};
}

// Overlays the theme it is given, so a file may name just the colours it changes. If `j` is not an
// object, contains() is false for every key and the theme stays as it was.
void ReadTheme(const json& j, DayNightModeTheme& t) {
    ReadColor(j, "baseLineColor", t.baseLineColor);
    ReadColor(j, "lineTraceColor", t.lineTraceColor);
    ReadColor(j, "successLineColor", t.successLineColor);
    ReadColor(j, "failureLineColor", t.failureLineColor);
    ReadColor(j, "backgroundColor", t.backgroundColor);
    ReadColor(j, "levelNumTextColor", t.levelNumTextColor);
    ReadColor(j, "tutorialTextColor", t.tutorialTextColor);
    ReadColor(j, "tutorialHintLineColor", t.tutorialHintLineColor);
}

// An http or https address with a host and nothing that could end or split it.
bool IsWebAddress(const std::string& url) {
    const bool https = url.rfind("https://", 0) == 0, http = url.rfind("http://", 0) == 0;
    if (!https && !http) return false;
    const size_t hostStart = https ? 8 : 7;
    if (url.size() <= hostStart || url.size() > 2048) return false;
    // Read as unsigned so that bytes of 0x80 and above are not negative and mistaken for control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    return url[hostStart] != '/';
}

}  // namespace

SceneSettings SceneSettings::Parse(const std::string& text) {
    SceneSettings s;
    // The themes get their defaults here rather than in Load, so even an empty object yields
    // complete settings.
    s.dayTheme = DayNightModeTheme::DefaultDay();
    s.nightTheme = DayNightModeTheme::DefaultNight();
    // The last argument turns exceptions off; a syntax error gives a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Engine::Debug::LogError("Scene settings: the file is not a JSON object; using the defaults");
        return s;
    }
    if (doc.contains("loading") && doc["loading"].is_object()) {
        // Read into a copy, so a number outside 0 to 60, such as 90, never reaches the settings.
        float t = s.loadingTime;
        if (ReadNumber(doc["loading"], "loadingTime", t)) {
            if (t >= 0.0f && t <= 60.0f)
                s.loadingTime = t;
            else
                Warn("loadingTime");
        }
    }
    if (doc.contains("review") && doc["review"].is_object() && doc["review"].contains("forceError")) {
        if (doc["review"]["forceError"].is_string())
            s.reviewForceError = doc["review"]["forceError"].get<std::string>();
        else
            Warn("forceError");
    }
    if (doc.contains("consent") && doc["consent"].is_object()) {
        const json& c = doc["consent"];
        if (c.contains("testDeviceId")) {
            const json& id = c["testDeviceId"];
            if (id.is_string() && id.get<std::string>().size() <= 64)
                s.consentTestDeviceId = id.get<std::string>();
            else
                Warn("testDeviceId");
        }
        if (c.contains("internetPanel")) {
            static const char* kModes[] = {"NeverShow", "OnUpdateLoop", "OnSceneChange"};
            bool known = false;
            for (int i = 0; i < 3; ++i) {
                if (c["internetPanel"].is_string() && c["internetPanel"].get<std::string>() == kModes[i]) {
                    // The setting is the name's index in kModes: "OnSceneChange" stores 2.
                    // Reordering the names would change what is stored.
                    s.internetPanelVisibility = i;
                    known = true;
                }
            }
            if (!known) Warn("internetPanel");
        }
    }
    // Everything below belongs to the gameplay section, so without it the values read so far are
    // returned with defaults for the rest.
    if (!doc.contains("gameplay") || !doc["gameplay"].is_object()) return s;
    const json& g = doc["gameplay"];
    if (g.contains("camera") && g["camera"].is_object()) {
        const json& cam = g["camera"];
        float size = s.cameraOrthographicSize;
        if (ReadNumber(cam, "orthographicSize", size)) {
            // Both limits are excluded, which keeps the size above zero; InGameAdPlacement divides
            // by it.
            if (size > 0.1f && size < 1000.0f)
                s.cameraOrthographicSize = size;
            else
                Warn("orthographicSize");
        }
        ReadVector(cam, "position", s.cameraPosition);
    }
    ReadVector(g, "levelSpawnPoint", s.levelSpawnPoint);
    if (g.contains("startingLevel")) {
        // The type is tested first, then the range in 64 bits, and only then is the value narrowed
        // to int, so a huge number cannot wrap into a valid level. A fraction such as 2.5 is
        // refused, not rounded.
        if (g["startingLevel"].is_number_integer() && g["startingLevel"].get<int64_t>() >= 1 &&
            g["startingLevel"].get<int64_t>() < 1000000)
            s.startingLevel = g["startingLevel"].get<int>();
        else
            Warn("startingLevel");
    }
    if (g.contains("levelsOrder")) {
        const json& order = g["levelsOrder"];
        std::vector<int> list;
        // The list is taken whole or not at all: [3, 0, 5] stops at 0 and the earlier order stays.
        // An empty array passes and gives an empty order; repeated numbers are kept.
        bool ok = order.is_array();
        if (ok)
            for (const json& v : order) {
                if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000000) {
                    ok = false;
                    break;
                }
                list.push_back(v.get<int>());
            }
        if (ok)
            s.levelsOrder = std::move(list);
        else
            Warn("levelsOrder");
    }
    if (g.contains("hud") && g["hud"].is_object()) {
        const json& hud = g["hud"];
        if (hud.contains("privacyPolicyUrl")) {
            const json& url = hud["privacyPolicyUrl"];
            if (url.is_string() && IsWebAddress(url.get<std::string>()))
                s.privacyPolicyUrl = url.get<std::string>();
            else
                Warn("privacyPolicyUrl");
        }
        ReadColor(hud, "vignetteColor", s.vignetteColor);
        ReadColor(hud, "starColor", s.starColor);
        ReadColor(hud, "videoBadgeColor", s.videoBadgeColor);
        ReadColor(hud, "dialogBackdropColor", s.dialogBackdropColor);
    }
    if (g.contains("themes") && g["themes"].is_object()) {
        if (g["themes"].contains("day")) ReadTheme(g["themes"]["day"], s.dayTheme);
        if (g["themes"].contains("night")) ReadTheme(g["themes"]["night"], s.nightTheme);
    }
    return s;
}

SceneSettings SceneSettings::Load() {
    auto text = Engine::Resources::Load<Engine::TextAsset>("config/settings");
    if (!text) {
        Engine::Debug::LogWarning("Scene settings: config/settings not found; using the defaults");
        // Parsing an empty object gives the same defaults without the error that empty text would
        // log.
        return Parse("{}");
    }
    return Parse(text->text);
}
