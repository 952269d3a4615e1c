#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace Engine {

// Loading of assets by path relative to the asset folder, without extension
// ("Levels/Level 7", "Prefabs/InternetPanel").
//
// Where an asset comes from, in this order:
// 1. the cache: a second Load of the same path returns the same object while it is held;
// 2. an asset registered in code for exactly that path (RegisterAsset); it shadows files;
// 3. a file "<root>/<path>.<ext>" for each registered builder, in order of registration
//    (a path that already ends in ".<ext>" names the file itself); a builder may refuse a
//    file by returning nullptr, and the next one is tried;
// 4. the built-in text reader for .txt, .json, .csv, .xml and .bytes, after every registered
//    builder, which makes a TextAsset.
// An asset of another type than the one asked for is cached but not returned, and the search
// goes on. When nothing fits, Load returns nullptr and logs one line saying why.
//
// The folder is SW_ASSETS_DIR from the environment, else the build's default asset folder;
// SetRoot overrides both. Paths must stay inside it: absolute paths and ".." are refused and
// logged. Main thread only.
class Resources {
public:
    // (asset path, file contents as bytes) -> asset, or nullptr to refuse the file.
    using Builder = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& contents)>;
    using Factory = std::function<std::shared_ptr<Asset>()>;

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadMatching(path, &IsA<T>));
    }
    static std::shared_ptr<Asset> Load(const std::string& path) { return LoadMatching(path, &IsA<Asset>); }
    // Load for a path that may well not exist (counting numbered assets): no file there is a
    // normal answer and is not logged; a file that cannot be loaded still is.
    template <class T>
    static std::shared_ptr<T> Probe(const std::string& path) {
        return std::static_pointer_cast<T>(LoadMatching(path, &IsA<T>, false));
    }

    // `extension` without the dot ("json").
    static void RegisterBuilder(std::string extension, Builder builder);
    // A code-made asset at `path`, made by `factory` on first load (and again after it was
    // unloaded). Registering a path again replaces the factory and forgets the cached asset.
    static void RegisterAsset(std::string path, Factory factory);

    // Drops every cached asset that nobody else holds; returns how many were dropped.
    static int UnloadUnusedAssets();
    static int cachedCount();

    static void SetRoot(std::string directory);  // empty: back to the default
    static std::string root();

    // True when `path` stays inside the asset folder (relative, no "..").
    static bool IsSafePath(std::string_view path);

    // Forgets builders, code assets, the cache and the root override (tests).
    static void Reset();

private:
    using TypeTest = bool (*)(const Asset*);
    template <class T>
    static bool IsA(const Asset* a) {
        return dynamic_cast<const T*>(a) != nullptr;
    }
    static std::shared_ptr<Asset> LoadMatching(const std::string& path, TypeTest test, bool warnMissing = true);
};

}  // namespace Engine
