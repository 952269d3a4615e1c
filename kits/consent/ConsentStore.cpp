/*
 * Keeps one choice in a JSON file. Load checks the whole content before returning a choice, and a
 * file that fails a check is renamed out of the way, so the next Save starts afresh. Save writes a
 * temporary file first and renames it over the real one, so a failed write leaves the earlier
 * choice in place.
 */
#include "kits/consent/ConsentStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Debug.h"
#include "engine/platform/Application.h"

namespace ConsentKit {
namespace {
namespace fs = std::filesystem;

// Earlier damaged files are not overwritten: the names tried are ".bad", then ".bad.1", ".bad.2"
// and so on until one is free.
std::string AsideName(const std::string& path) {
    std::string aside = path + ".bad";
    for (int n = 1; fs::exists(aside); ++n) aside = path + ".bad." + std::to_string(n);
    return aside;
}

void MoveAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    const std::string aside = AsideName(path);
    fs::rename(path, aside, ec);
    Engine::Debug::LogError("Consent kit: '" + path + "' " + why + "; kept as '" + aside +
                            "', starting with no stored choice");
}

}  // namespace

std::string ConsentStore::FilePath() {
    return (fs::path(Engine::Application::persistentDataPath()) / kFileName).string();
}

std::optional<StoredChoice> ConsentStore::Load() {
    const std::string path = FilePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so broken text gives a discarded value. An empty
    // file ends that way too.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        MoveAside(path, "is not the kit's storage");
        return std::nullopt;
    }
    const auto purposes = doc.find("purposes");
    const auto created = doc.find("created");
    const auto updated = doc.find("updated");
    // Each search result is compared with the end before it is used. Times must be whole JSON
    // numbers; 5.0 is refused.
    if (purposes == doc.end() || !purposes->is_string() || created == doc.end() || !created->is_number_integer() ||
        updated == doc.end() || !updated->is_number_integer()) {
        MoveAside(path, "lacks the purposes or the times of the choice");
        return std::nullopt;
    }
    StoredChoice choice;
    choice.purposes = purposes->get<std::string>();
    choice.created = created->get<int64_t>();
    choice.updated = updated->get<int64_t>();
    if (choice.purposes.size() != 10 || choice.purposes.find_first_not_of("01") != std::string::npos ||
        choice.created < 0 || choice.updated < 0) {
        MoveAside(path, "holds a choice the kit cannot use");
        return std::nullopt;
    }
    return choice;
}

bool ConsentStore::Save(const StoredChoice& choice) {
    const std::string path = FilePath();
    const nlohmann::json doc = {{"purposes", choice.purposes}, {"created", choice.created}, {"updated", choice.updated}};
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows can refuse for an
        // open file. The flush brings write errors out before the check.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        out.flush();
        if (!out) {
            Engine::Debug::LogError("Consent kit: could not write '" + temp + "'; the choice is kept for this run only");
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        Engine::Debug::LogError("Consent kit: could not replace '" + path + "': " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Having no file to remove is not an error.
void ConsentStore::Forget() {
    std::error_code ec;
    fs::remove(FilePath(), ec);
}

}  // namespace ConsentKit
