#pragma once
#include "kits/ad_screen/SdkEvent.h"
#include "kits/primary_ads/PrimaryAdsTypes.h"

namespace PrimaryAds {

// Tells the game when the app goes to the background and comes back (the window minimised,
// a full-screen ad or the browser over the game), from the engine's application state. Raised
// on the kit's thread (or through the relay, see PrimaryAdsSdk.h), once per change, after the
// kit has been started; changes before Initialize are not reported.
class AppStateEventNotifier {
public:
    static AdKit::SdkEvent<AppState>& AppStateChanged();
};

}  // namespace PrimaryAds
