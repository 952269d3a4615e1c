#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "kits/ad_screen/AdProfileFields.h"
#include "kits/ad_screen/SdkEvent.h"
#include "kits/primary_ads/PrimaryAdsProfile.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"
#include "kits/services/Journal.h"

// Inside the primary network's kit: the state its ad objects share. Not for the game.
namespace PrimaryAds::detail {

struct BannerState {
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    AdKit::Format format = AdKit::Format::Banner;
    int slot = 0;
    // Guarded by KitMutex().
    bool destroyed = false;
    bool visible = true;  // a new view shows its ad as soon as it has one
    bool loaded = false;
    bool impressionDone = false;  // the loaded ad has been counted once on screen
    uint64_t screenSeq = 0;       // bumped whenever the view comes on or goes off screen
    bool testAd = false;
    uint64_t loadSeq = 0;
    AdValue value;

    AdKit::SdkEvent<> loadedEvent;
    AdKit::SdkEvent<LoadAdError> loadFailedEvent;
    AdKit::SdkEvent<AdValue> paidEvent;
    AdKit::SdkEvent<> impressionEvent;
};

struct FullScreenState {
    enum class Phase { Loaded, Showing, Done };
    AdKit::Format format = AdKit::Format::Interstitial;
    std::string unit;
    bool testAd = false;
    AdValue value;
    // Guarded by KitMutex().
    Phase phase = Phase::Loaded;
    bool destroyed = false;
    bool destroyWhenClosed = false;

    AdKit::SdkEvent<AdValue> paidEvent;
    AdKit::SdkEvent<> impressionEvent;
    AdKit::SdkEvent<> openedEvent;
    AdKit::SdkEvent<> closedEvent;
    AdKit::SdkEvent<AdError> failedEvent;
};

constexpr const char* kNetworkName = "Primary network";
// A banner's ad counts its impression once it has been on screen this long without a break,
// so a view hidden in the frame it loaded in earns nothing.
constexpr double kViewableSeconds = 1.0;

// Every banner view alive, so that a shutdown can take them off the screen (KitMutex held).
void TrackBanner(const std::shared_ptr<BannerState>& banner);

// Guards the kit's state and every field marked so above. Never held while an event is
// raised or while the engine's application state changes.
std::mutex& KitMutex();

// Runs `task` on the kit's thread after `delay` seconds of real time; dropped when the kit
// is not running. Any thread, any lock.
void Post(double delay, std::function<void()> task);
// From a task on the kit's thread: raises now, or hands the raise to the relay object when
// main-thread delivery is on. Called without KitMutex held.
void Deliver(std::function<void()> raise);
void Write(const Services::Journal::Fields& fields);

// What a load will come to, drawn when it is asked (main thread, KitMutex held); journals
// the load line.
struct LoadOutcome {
    bool filled = false;
    AdError error;
    double latency = 0;
    AdValue value;
    bool testAd = false;
};
LoadOutcome DrawLoad(AdKit::Format format, const std::string& unit, const AdRequest& request);
// Whether a show fails by the profile's show-failure rate (KitMutex held).
bool DrawShowFailure(AdKit::Format format);
// The profile in force (KitMutex held).
const PrimaryAdsProfile& Profile();

Services::Journal::Fields AdLine(const char* event, AdKit::Format format, const std::string& unit);
Services::Journal::Fields PaidLine(AdKit::Format format, const std::string& unit, const AdValue& value);
Services::Journal::Fields ErrorLine(const char* event, AdKit::Format format, const std::string& unit, const AdError& e);

}  // namespace PrimaryAds::detail
