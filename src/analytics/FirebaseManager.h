#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

// Starts the analytics back end, records whether it is usable and passes the user's
// advertising consent on to it. A static class; the ads manager calls Initialize once in its
// start-up sequence and UpdateConsentStatus whenever it applies consent.
//
//   Initialize()           main thread: clears hasInitialized, starts the dependency check
//   UpdateConsentStatus()  main thread: all four consent types granted when the user chose
//                          personalised ads, all denied otherwise; nothing while the back end
//                          is not up
//   hasInitialized         any thread: the check reported the dependencies available and
//                          collection is on
//
// The check completes on the back end's worker thread, and so does the continuation: it
// switches collection on, logs "Enabling firebase Analytics", sets hasInitialized and starts
// the game's remote-value fetch. hasInitialized is written there and read on the main thread,
// hence atomic. A continuation of a check that a later Initialize superseded does nothing, so
// hasInitialized stays false until the newest check completes.
class FirebaseManager {
public:
    static inline std::atomic<bool> hasInitialized{false};

    static void Initialize();
    static void UpdateConsentStatus();

private:
    static void InitFirebase();

    // The check whose continuation may still switch the back end on; guarded by s_mutex
    // together with the write of hasInitialized, so a superseded continuation cannot set it
    // after Initialize cleared it.
    static inline uint64_t s_checkId = 0;
    static inline std::mutex s_mutex;
};
