#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kits/primary_ads/FullScreenAd.h"

namespace PrimaryAds {

// A full-screen ad between levels.
// See FullScreenAd.h for showing, closing and events.
class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;

    // Main thread. Loads one ad of the unit with the request's extras; after the profile's
    // latency `callback` gets the ad, or no ad and the error (on the kit's thread, or through
    // the relay). Offline the load fails with NetworkError, an empty unit with InvalidRequest,
    // an unfilled one with NoFill.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

    void Show();

    using FullScreenAd::FullScreenAd;
};

}  // namespace PrimaryAds
