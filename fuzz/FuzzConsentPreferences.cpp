// The consent controller reading the OS preferences that the bytes make: whatever the file
// holds (not JSON, values of the wrong type, huge or odd strings), reading never fails, the
// flags come out as EvaluatePurposeConsent says for what could be read, and the file is kept
// (moved aside when it cannot be read), never lost.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/os/OsPreferences.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/consent/AdmobConsentController.h"

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root;
    fs::path side[2];
    int next = 0;
    Folders() {
        root = fs::temp_directory_path() / ("sw-fuzz-consent-prefs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (int i = 0; i < 2; ++i) fs::create_directories(side[i] = root / std::to_string(i));
        Engine::Debug::SetEchoToStderr(false);
        Engine::PlayerPrefs::Open((root / "settings.db").string());
    }
    ~Folders() {
        Engine::PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    // The store reads its file when the data folder changes: alternate between two.
    const fs::path dir = folders.side[folders.next];
    folders.next ^= 1;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    std::ofstream(dir / "os_preferences.json", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Engine::Application::SetPersistentDataPath(dir.string());

    std::optional<std::string> purposes;
    std::optional<int> gdpr;
    if (auto v = Engine::OsPreferences::Get("IABTCF_PurposeConsents"))
        if (auto* s = std::get_if<std::string>(&*v)) purposes = *s;
    if (auto v = Engine::OsPreferences::Get("IABTCF_gdprApplies"))
        if (auto* i = std::get_if<int32_t>(&*v)) gdpr = *i;
    const auto expected = AdmobConsentController::EvaluatePurposeConsent(purposes, gdpr);

    static AdmobConsentController* controller =
        Engine::GameObject::Create("Consent")->AddComponent<AdmobConsentController>();
    controller->CheckPurposeConsent();
    if (AdmobConsentController::isEurArea() != expected.eurArea) std::abort();
    if (AdmobConsentController::isPersonalized() != expected.personalized) std::abort();
    // Nothing the reader met is lost: the file is there, or kept aside.
    if (size > 0 && !fs::exists(dir / "os_preferences.json") && !fs::exists(dir / "os_preferences.json.bad")) std::abort();
    return 0;
}
