#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "kits/ingame_ads/InGameAdsProfile.h"

namespace Engine {
class Camera;
}

namespace InGameAds {

// The in-game ad kit: ads shown inside the scene itself, on a surface (AdRawImage) that the
// game places in the level's space. The game gives the kit the camera the scene is seen with
// and initialises it once; from then on the kit fetches its creatives by itself and rotates
// the campaign, whether or not any surface shows it.
//
// Threads: Init, SetMainCamera and everything about surfaces run on the main thread. Start-up
// and each creative request are answered on the kit's own thread ("ingame-ads") after the
// profile's latencies in real time; the creative's picture is painted there too. A surface
// takes the newest creative on the main thread in its Update (TakeCreative), so nothing of the
// kit's thread ever touches the engine. Status and TakeCreative may be called from any thread.
//
// Journal: "ads_ingame.jsonl" in the data folder, one line per event, with "format"
// "NativeAd" (an ad drawn as part of the app's own content) and the profile's "unit":
//   init       Init was called              ready / init_failed  start-up ended
//   load       a creative was requested     (with "extras" and the "campaign" asked for)
//   loaded     it arrived ("campaign", "serial")   load_failed   no fill this time
//   impression a surface showed it on camera and enabled for one continuous second
//   hidden     a surface that showed a creative was switched off ("visibleSeconds")
// Stops: Shutdown stops the thread; requests not yet answered are dropped.
class InGameAdsKit {
public:
    static constexpr const char* kName = "INSCENE ADS";
    static constexpr const char* kJournal = "ads_ingame.jsonl";
    static constexpr const char* kFormat = "NativeAd";
    static constexpr double kImpressionSeconds = 1.0;
    static constexpr int kCreativeWidth = 300;
    static constexpr int kCreativeHeight = 200;

    enum class State { NotInitialized, Initializing, Ready, Failed };

    // The camera surfaces are measured with (a static setting, main thread). Null or a
    // destroyed camera sees nothing: no surface counts as on camera.
    static void SetMainCamera(Engine::Camera* camera);
    static Engine::Camera* mainCamera();

    // Starts the kit with the "ingame" section of the services profile. Once: a second call
    // logs that the kit runs already and changes nothing. The kit lives as long as the engine's
    // world it was started in (Runtime::Reset stops it) or until Shutdown.
    static void Init();
    // Stops the kit's thread and forgets everything (tests; the end of a run).
    static void Shutdown();

    struct Creative {
        uint64_t serial = 0;  // 1 for the first creative, then one more per arrival
        std::string campaign;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;  // RGBA8, rows from the top
    };
    // Copies the newest creative into `out` when its serial is above `haveSerial`.
    static bool TakeCreative(uint64_t haveSerial, Creative& out);

    struct Status {
        State state = State::NotInitialized;
        std::string unit;
        std::string campaign;  // of the newest creative ("" before the first)
        uint64_t serial = 0;
        int requests = 0, loads = 0, failures = 0, impressions = 0;
    };
    static Status GetStatus();
    static const char* StateName(State state);

    // A surface's report of an impression or of being hidden (main thread); journalled.
    static void ReportImpression(const std::string& campaign, uint64_t serial);
    static void ReportHidden(const std::string& campaign, uint64_t serial, double visibleSeconds);

    // The card the kit paints for a campaign (exposed for tests and previews).
    static std::vector<uint8_t> PaintCreative(const Campaign& campaign, uint64_t serial, int width, int height);
};

}  // namespace InGameAds
