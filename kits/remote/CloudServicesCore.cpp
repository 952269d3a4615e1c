/*
 * Keeps the core's state in file-level variables and finishes each initialisation through
 * MainThreadQueue, not inside the call. InitializeAsync checks the name, then posts the step that
 * sets the state, completes the result and releases the callbacks parked by WhenInitialized. The
 * entry points other than ResetForTests first compare engine worlds, which drops state left by an
 * old runtime. Nothing is locked, so everything must run on the main thread.
 */
#include "kits/remote/CloudServicesCore.h"

#include <cctype>

namespace RemoteKit {
namespace {
ServicesInitializationState s_state = ServicesInitializationState::Uninitialized;
std::string s_environment;
int s_generation = 0;
uint64_t s_world = 0;
std::vector<std::function<void(bool)>> s_waiting;

void Release(bool initialized) {
    // Swapped out before the calls, so a callback that registers again appends to the emptied list
    // instead of changing the one being walked.
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(s_waiting);
    for (auto& fn : waiting) fn(initialized);
}

// A new engine world starts uninitialised, as a new process.
void SyncWorld() {
    const uint64_t world = MainThreadQueue::CurrentWorld();
    if (world == s_world) return;
    s_world = world;
    s_state = ServicesInitializationState::Uninitialized;
    s_environment.clear();
    s_waiting.clear();
    ++s_generation;
}
}  // namespace

AsyncResult CloudServicesCore::InitializeAsync(const InitializationOptions& options) {
    SyncWorld();
    AsyncResult r;
    const std::string& env = options.environment;
    bool valid = !env.empty() && env.size() <= 64;
    for (char c : env)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) valid = false;
    if (!valid) {
        const int generation = s_generation;
        MainThreadQueue::Post(0, [r, env, generation] {
            // A reset or a new world since the post has raised the counter, and this stale step
            // must not touch the new state.
            if (generation != s_generation) return;
            r.Fault("invalid environment name \"" + env + "\"");
            if (s_state != ServicesInitializationState::Initialized) Release(false);
        });
        return r;
    }
    // Leaves an initialised core as it is, so a second call does not make State go back to
    // Initializing.
    if (s_state == ServicesInitializationState::Uninitialized) s_state = ServicesInitializationState::Initializing;
    const int generation = s_generation;
    MainThreadQueue::Post(0, [r, env, generation] {
        if (generation != s_generation) return;
        // Set before the result completes and the waiters run, so their code already reads
        // Initialized and the new environment.
        s_state = ServicesInitializationState::Initialized;
        s_environment = env;
        r.Complete(true);
        Release(true);
    });
    return r;
}

ServicesInitializationState CloudServicesCore::State() {
    SyncWorld();
    return s_state;
}
std::string CloudServicesCore::Environment() {
    SyncWorld();
    return s_environment;
}

void CloudServicesCore::WhenInitialized(std::function<void(bool initialized)> fn) {
    SyncWorld();
    if (s_state == ServicesInitializationState::Initialized) {
        fn(true);
        return;
    }
    s_waiting.push_back(std::move(fn));
}

void CloudServicesCore::ResetForTests() {
    s_waiting.clear();
    s_state = ServicesInitializationState::Uninitialized;
    s_environment.clear();
    ++s_generation;
}

}  // namespace RemoteKit
