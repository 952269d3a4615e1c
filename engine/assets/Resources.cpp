/*
 * Finds, builds and caches assets by path, with all of its state in one process-wide State.
 * LoadMatching does the work: it checks the path, scans the cache for an entry of the wanted type,
 * then turns to a code factory or, when there is none, to files through the registered builders
 * and the text reader. Each asset made is cached with a number for its source, so a source that
 * already gave the wrong type is not run again. Changing the root or registering a code asset
 * discards the cache entries it makes stale.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/log/Debug.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Where a cached asset came from: a code registration, a registered builder (its index) or
// the built-in text reader (one source per extension).
constexpr int kCodeSource = -1;
constexpr std::array<const char*, 5> kTextExtensions = {"txt", "json", "csv", "xml", "bytes"};
// Gives -2 for txt down to -6 for bytes, clear of kCodeSource (-1) and of builder indices, which
// start at 0.
int TextSource(size_t k) { return -2 - int(k); }

struct BuilderEntry {
    std::string extension;
    Resources::Builder build;
};

struct CacheEntry {
    int source;
    std::shared_ptr<Asset> asset;
};

struct State {
    std::vector<BuilderEntry> builders;
    std::unordered_map<std::string, Resources::Factory> code;
    // One path can hold several assets, at most one from each source, for callers that ask for
    // different types.
    std::unordered_map<std::string, std::vector<CacheEntry>> cache;
    std::string rootOverride;
};

State& S() {
    static State state;
    return state;
}

bool Cached(const std::vector<CacheEntry>* entries, int source) {
    return entries && std::any_of(entries->begin(), entries->end(), [source](auto& e) { return e.source == source; });
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads in binary mode so line endings stay as they are. `out` is written only on success, and an
// empty file succeeds with an empty string.
bool ReadFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(buf).str();
    return true;
}

std::shared_ptr<Asset> BuildText(const std::string&, const std::string& contents) {
    return std::make_shared<TextAsset>(contents);
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    // Compares whole segments, split at either kind of slash: "a/../b" is refused at its second
    // segment, while "a..b" passes because the dots are only part of a name.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::root() {
    const State& s = S();
    if (!s.rootOverride.empty()) return s.rootOverride;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SW_ASSETS_DIR"); env && *env) return env;
#ifdef SW_DEFAULT_ASSETS_DIR
    return SW_DEFAULT_ASSETS_DIR;
#else
    return "assets";
#endif
}

void Resources::SetRoot(std::string directory) {
    State& s = S();
    s.rootOverride = std::move(directory);
    // Paths now name other files; objects already handed out stay valid for their holders.
    s.cache.clear();
}

void Resources::RegisterBuilder(std::string extension, Builder builder) {
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    if (extension.empty() || !builder) {
        Debug::LogError("Resources: a builder needs an extension and a function");
        return;
    }
    // Builders are only ever appended, since a builder's index is the source number stored in
    // cache entries; removing or reordering them would tie those entries to the wrong builder.
    S().builders.push_back({std::move(extension), std::move(builder)});
}

void Resources::RegisterAsset(std::string path, Factory factory) {
    if (!IsSafePath(path) || !factory) {
        Debug::LogError("Resources: refused code asset \"" + path + "\": it needs a path inside the asset folder and a factory");
        return;
    }
    State& s = S();
    // LoadMatching looks in the cache before the factories, so an asset left by a file or an
    // earlier factory would hide the new one. This has to come before `path` is moved from below.
    s.cache.erase(path);
    s.code[std::move(path)] = std::move(factory);
}

std::shared_ptr<Asset> Resources::LoadMatching(const std::string& path, TypeTest test, bool warnMissing) {
    if (!IsSafePath(path)) {
        Debug::LogError("Resources: refused \"" + path + "\": asset paths must stay inside the asset folder");
        return nullptr;
    }
    State& s = S();
    auto cacheIt = s.cache.find(path);
    std::vector<CacheEntry>* entries = cacheIt != s.cache.end() ? &cacheIt->second : nullptr;
    if (entries)
        for (auto& e : *entries)
            if (test(e.asset.get())) return e.asset;

    auto remember = [&](int source, std::shared_ptr<Asset> asset) {
        // Runs before the caller tests the type, so an asset of the wrong type is kept for a later
        // request that wants it. `entries` is pointed at the list because the path may have had
        // none until now.
        asset->path = path;
        auto& list = s.cache[path];
        list.push_back({source, asset});
        entries = &list;
        return asset;
    };

    if (auto code = s.code.find(path); code != s.code.end()) {
        // The cache scan above found no match, so an entry from this source is known to be of
        // another type; calling the factory again would only make a duplicate. A code asset ends
        // the search here, whatever its outcome, and files are not tried.
        if (Cached(entries, kCodeSource)) {
            Debug::LogError("Resources: \"" + path + "\" is not an asset of the requested type");
            return nullptr;
        }
        std::shared_ptr<Asset> asset;
        try {
            asset = code->second();
        } catch (const std::exception& e) {
            Debug::LogError("Resources: making \"" + path + "\" failed: " + e.what());
            return nullptr;
        }
        if (!asset) {
            Debug::LogError("Resources: the code asset \"" + path + "\" made nothing");
            return nullptr;
        }
        remember(kCodeSource, asset);
        if (test(asset.get())) return asset;
        Debug::LogError("Resources: \"" + path + "\" is not an asset of the requested type");
        return nullptr;
    }

    fs::path folder = root();
    bool foundFile = false;
    std::string why;
    auto tryFile = [&](int source, const std::string& ext, const Builder& build) -> std::shared_ptr<Asset> {
        if (Cached(entries, source)) {  // made before, of another type
            // Counts as found, so that a repeated request for the wrong type is logged as an error
            // and not as a missing asset.
            foundFile = true;
            why = "it is not an asset of the requested type";
            return nullptr;
        }
        // For "Levels/a.json" the json builder reads that very file, while a txt source looks for
        // "Levels/a.json.txt".
        std::string rel = EndsWith(path, "." + ext) ? path : path + "." + ext;
        fs::path file = folder / rel;
        // With an error code the check doesn't throw; a file that can't be examined is treated as
        // absent.
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return nullptr;
        foundFile = true;
        std::string contents;
        if (!ReadFile(file, contents)) {
            why = "couldn't read " + rel;
            return nullptr;
        }
        std::shared_ptr<Asset> asset;
        try {
            asset = build(path, contents);
        } catch (const std::exception& e) {
            why = "the ." + ext + " builder failed on " + rel + ": " + e.what();
            return nullptr;
        }
        if (!asset) {
            why = "the ." + ext + " builder refused " + rel;
            return nullptr;
        }
        remember(source, asset);
        if (test(asset.get())) return asset;
        why = rel + " is not an asset of the requested type";
        return nullptr;
    };

    // Index access: a builder may register further builders while it runs.
    for (size_t i = 0; i < s.builders.size(); ++i) {
        // Copied, not referenced: a registration made during the build can reallocate the vector
        // and would leave a reference dangling.
        BuilderEntry entry = s.builders[i];
        if (auto a = tryFile(int(i), entry.extension, entry.build)) return a;
    }
    for (size_t k = 0; k < kTextExtensions.size(); ++k)
        if (auto a = tryFile(TextSource(k), kTextExtensions[k], BuildText)) return a;

    if (!foundFile) {
        if (warnMissing) Debug::LogWarning("Resources: no asset at \"" + path + "\"");
    } else {
        // `why` holds the reason of the last source that failed, as each failure overwrites the
        // one before.
        Debug::LogError("Resources: couldn't load \"" + path + "\": " + why);
    }
    return nullptr;
}

int Resources::UnloadUnusedAssets() {
    int dropped = 0;
    auto& cache = S().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        // A use count of 1 means that only the cache holds the asset. This is a single pass, so an
        // asset kept alive by one dropped later in it stays until the next call.
        dropped += int(std::erase_if(it->second, [](const CacheEntry& e) { return e.asset.use_count() == 1; }));
        it = it->second.empty() ? cache.erase(it) : std::next(it);
    }
    return dropped;
}

int Resources::cachedCount() {
    int n = 0;
    for (auto& [path, list] : S().cache) n += int(list.size());
    return n;
}

void Resources::Reset() {
    State& s = S();
    // Builders and cache have to be cleared together: cached entries name their builder by index,
    // and new registrations count from 0 again.
    s.builders.clear();
    s.code.clear();
    s.cache.clear();
    s.rootOverride.clear();
}

}  // namespace Engine
