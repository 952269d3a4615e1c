/*
 * Keeps one process-wide table of class definitions by name, providers that can supply a missing
 * one, and handle counts. Lookups and registrations go through Reg, which first installs the
 * desktop's classes; providers and counts go through Raw, which installs nothing. A lookup that
 * misses runs the class's provider, then looks once more before it raises. One mutex guards all
 * four maps, and it is not held while a provider or DesktopOs::Classes runs.
 */
#include "engine/os/OsBridge.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "engine/os/DesktopOs.h"
#include "engine/os/OsBridgeException.h"
#include "engine/os/OsInstance.h"

namespace Engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const OsClassDefinition>, std::less<>> classes;
    std::map<std::string, std::function<void()>, std::less<>> providers;
    std::map<std::string, OsBridge::HandleCounts, std::less<>> classHandles;
    std::map<std::string, OsBridge::HandleCounts, std::less<>> objectHandles;
};

// Never destroyed: handles held in statics (the monetization logger's) are released, if ever,
// after other statics are gone.
Registry& Raw() {
    static Registry* registry = new Registry;
    return *registry;
}

// The desktop's own classes are there from the first use of the bridge.
Registry& Reg() {
    static std::atomic<bool> installed{false};
    static std::mutex installing;
    Registry& r = Raw();
    // The acquire load pairs with the release store below, so once the flag is set, calls skip the
    // installing lock. The second check, made under that lock, stops a thread that waited there
    // from installing again over classes registered meanwhile.
    if (!installed.load(std::memory_order_acquire)) {
        std::lock_guard once(installing);
        if (!installed.load(std::memory_order_relaxed)) {
            // Built before r.mutex is taken but with `installing` held, so this call must not come
            // back into Reg on the same thread.
            std::vector<OsClassDefinition> builtIns = DesktopOs::Classes();
            std::lock_guard lock(r.mutex);
            for (auto& def : builtIns) {
                std::string name = def.name();
                r.classes[name] = std::make_shared<const OsClassDefinition>(std::move(def));
            }
            installed.store(true, std::memory_order_release);
        }
    }
    return r;
}

}  // namespace

void OsBridge::RegisterClass(OsClassDefinition definition) {
    // Reg puts the desktop's classes in first, so a class registered here replaces a built-in of
    // the same name and not the other way round.
    Registry& r = Reg();
    std::string name = definition.name();
    auto shared = std::make_shared<const OsClassDefinition>(std::move(definition));
    std::lock_guard lock(r.mutex);
    r.classes[name] = std::move(shared);
}

void OsBridge::AddClassProvider(const std::string& className, std::function<void()> provide) {
    Registry& r = Raw();
    std::lock_guard lock(r.mutex);
    r.providers[className] = std::move(provide);
}

bool OsBridge::HasClass(const std::string& className) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Providers are not asked: a class that only a provider can supply answers false until a
    // lookup has run it.
    return r.classes.count(className) != 0;
}

std::shared_ptr<const OsClassDefinition> OsBridge::FindClass(const std::string& className) {
    Registry& r = Reg();
    std::function<void()> provider;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.classes.find(className); it != r.classes.end()) return it->second;
        // Copied out to run after the lock is released: a provider that calls RegisterClass takes
        // this same non-recursive mutex.
        if (auto it = r.providers.find(className); it != r.providers.end()) provider = it->second;
    }
    if (provider) {
        provider();
        std::lock_guard lock(r.mutex);
        if (auto it = r.classes.find(className); it != r.classes.end()) return it->second;
    }
    throw OsBridgeException("no class '" + className + "' on the operating-system side");
}

std::shared_ptr<OsInstance> OsBridge::NewInstance(const std::string& className, std::any state) {
    return std::make_shared<OsInstance>(FindClass(className), std::move(state));
}

OsBridge::HandleCounts OsBridge::ClassHandles(const std::string& className) {
    Registry& r = Raw();
    std::lock_guard lock(r.mutex);
    auto it = r.classHandles.find(className);
    return it == r.classHandles.end() ? HandleCounts{} : it->second;
}

OsBridge::HandleCounts OsBridge::ObjectHandles(const std::string& className) {
    Registry& r = Raw();
    std::lock_guard lock(r.mutex);
    auto it = r.objectHandles.find(className);
    return it == r.objectHandles.end() ? HandleCounts{} : it->second;
}

void OsBridge::NoteClassHandle(const std::string& className, bool opened) {
    Registry& r = Raw();
    std::lock_guard lock(r.mutex);
    auto& counts = r.classHandles[className];
    (opened ? counts.opened : counts.released) += 1;
}

void OsBridge::NoteObjectHandle(const std::string& className, bool opened) {
    Registry& r = Raw();
    std::lock_guard lock(r.mutex);
    auto& counts = r.objectHandles[className];
    (opened ? counts.opened : counts.released) += 1;
}

}  // namespace Engine
