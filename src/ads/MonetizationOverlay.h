#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/imgui/ImGuiLayer.h"
#include "engine/input/KeyCode.h"
#include "kits/ingame_ads/InGameAdsKit.h"
#include "src/ads/JournalTail.h"

// What the monetization overlay shows, gathered from the live objects and the ad kits'
// journals. Everything is read; nothing is asked that could start a load or move a timer.
struct MonetizationOverlayModel {
    // The formats in the order of AdFormat: Banner, MREC, Interstitial, Rewarded, AppOpen.
    static constexpr int kFormats = 5;
    static constexpr const char* kFormatNames[kFormats] = {"Banner", "MREC", "Interstitial", "Rewarded", "AppOpen"};

    struct Format {
        bool served = true;     // the network has this format at all
        std::string state;      // from the journal: loading, loaded, showing, closed, failed, ...
        std::string lastError;  // the last failure's text
        bool ready = false;     // the kit holds an ad that can be shown now
        bool visible = false;   // banner and MREC: on screen (banner_show / banner_hide)
        int loads = 0, failures = 0, shows = 0, impressions = 0, rewards = 0;
    };
    struct Network {
        const char* name = "";
        const char* journal = "";
        bool present = false;      // the adapter exists
        bool initialized = false;  // the adapter's isInitialized
        bool bannerCreated = false, bannerLoaded = false;
        Format formats[kFormats];
    };
    Network primary, mediation;

    bool adsManager = false;  // an ads manager exists
    bool startupStarted = false;
    double gameTime = 0, realTime = 0;
    float interstitialTimer = 0, appOpenTimer = 0;
    bool bannerWish = false, mrecWish = false;
    std::string coolDown;  // the first-ad cool-down, in words

    std::string consentStatus;
    bool eea = false, personalized = false, canInitializeAds = false;

    InGameAds::InGameAdsKit::Status ingame;

    bool adsSettingsInForce = false;
    std::string adsSettingsOrigin;
    std::vector<std::string> adsSettings;  // "Name: value", in the record's order
    struct RemoteValue {
        std::string key, inForce, source;
    };
    std::vector<RemoteValue> remoteValues;

    // The last journal lines of the three ad kits, oldest first, as
    // "rt  kit  event  format  unit ...".
    std::vector<std::string> journal;
    static constexpr size_t kJournalLines = 20;
};

// A live view of the monetization layer over the game, for testers: per network initialised
// or not and each format's state (with the last error), the banner and MREC on both networks,
// the pacing timers and the game time, the first-ad cool-down, consent, the ads remote
// settings and the game's remote values in force with where they came from, and the last
// twenty lines of the ad kits' journals.
//
// It lives on an object of its own that survives scene loads ("MonetizationOverlay"). The
// window's M key opens and closes it (T switches between the game and the ads test scene);
// headless, `--overlay` opens it from the start (SetOpen before the first scene). While closed
// it does nothing but look at those two keys: it draws nothing, reads nothing and allocates
// nothing. Open, it reads state only: opening it changes nothing that the journals would show.
// Main thread.
class MonetizationOverlay : public Engine::Component, public Engine::ImGuiDrawer {
public:
    static inline Engine::Handle<MonetizationOverlay> Instance;

    Engine::KeyCode toggleKey = Engine::KeyCode::M;
    Engine::KeyCode adsTestKey = Engine::KeyCode::T;
    // The scenes the ads test key switches between (-1: the key does nothing).
    int adsTestSceneIndex = -1;
    int gameSceneIndex = -1;
    // Real seconds between two readings of the journals while open.
    double journalPeriod = 0.25;

    // Opens or closes the overlay; before the overlay exists, it opens when it is made.
    static void SetOpen(bool open);
    static bool IsOpen();
    void Toggle() { Open(!m_open); }
    bool open() const { return m_open; }

    // Gathers the state now: the timers, the clock and the networks every frame while open;
    // with `readJournals`, also consent, the remote values and settings, the in-game kit and
    // the journals (four times a second while open).
    void Refresh(bool readJournals = true);
    const MonetizationOverlayModel& model() const { return m_model; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnImGui() override;

private:
    void Open(bool open);
    void ReadJournals();
    void Apply(MonetizationOverlayModel::Network& network, const std::string& line);
    void Draw();

    bool m_open = false;
    double m_nextJournalRead = 0;
    MonetizationOverlayModel m_model;
    JournalTail m_tails[3] = {JournalTail("ads_primary.jsonl"), JournalTail("ads_mediation.jsonl"),
                              JournalTail(InGameAds::InGameAdsKit::kJournal)};
    std::vector<std::string> m_scratch;
    static inline bool s_openAtStart = false;
};
