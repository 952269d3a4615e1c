#pragma once
#include "engine/core/Component.h"

// What the ads manager relies on when it drives one ad network's adapter (one adapter
// component per network, on the ads manager's object).
//
// - Initialize(): called once, on the main thread, by the ads manager's start-up sequence.
//   It starts the network's SDK and returns at once. When the SDK reports that it is ready
//   (on an SDK thread), the adapter sets `isInitialized` on the main thread, through the
//   dispatcher, and starts loading its full-screen formats.
// - HasInterstitial(doRequest) / HasRewarded(doRequest): false while `isInitialized` is false,
//   whatever `doRequest` says, and no load is started then. Otherwise true when a loaded ad
//   can be shown now; when none can, false, and only with `doRequest` a new load is started
//   first (without waiting for it). A query with `doRequest` false never loads, so the game
//   may ask every frame.
//
// Both adapters also tell the ads manager, always on the main thread: the full-screen shown
// and hide callbacks (interstitial and app-open, not rewarded), the granted reward, their
// banner loaded and failed callbacks, and hide/resume of all banners around an app-open ad.
class AdNetworkBase : public Engine::Component {
public:
    // The SDK has reported that its initialisation is complete. Set once, on the main thread,
    // never cleared.
    bool isInitialized = false;

    virtual void Initialize() = 0;
    virtual bool HasInterstitial(bool doRequest) = 0;
    virtual bool HasRewarded(bool doRequest) = 0;
};
