// [1] the overlay's life and keys  [2] gathering the state  [3] reading the journals
// [4] drawing
#include "src/ads/MonetizationOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "kits/mediation_ads/MediationSdk.h"
#include "kits/primary_ads/AppOpenAd.h"
#include "kits/primary_ads/InterstitialAd.h"
#include "kits/primary_ads/RewardedAd.h"
#include "kits/remote/BackendRemoteConfig.h"
#include "src/ads/AdNetworkAdmob.h"
#include "src/ads/AdNetworkAppLovin.h"
#include "src/ads/AdsManager.h"
#include "src/ads/FirstAdLaunchTimer.h"
#include "src/consent/AdmobConsentController.h"
#include "src/game/AppConstants.h"
#include "src/game/GameManager.h"
#include "src/remote_config/AdsRemoteSettings.h"
#include "src/remote_config/FirebaseInitialize.h"

using Model = MonetizationOverlayModel;

// ---- [1] The overlay's life and keys ------------------------------------------------------

void MonetizationOverlay::SetOpen(bool open) {
    // The static wish is stored even when no overlay exists yet; Awake copies it into m_open, so a
    // call made before the scene object wakes still takes effect.
    s_openAtStart = open;
    if (MonetizationOverlay* overlay = Instance.Get()) overlay->Open(open);
}

bool MonetizationOverlay::IsOpen() {
    const MonetizationOverlay* overlay = Instance.Get();
    return overlay ? overlay->m_open : s_openAtStart;
}

void MonetizationOverlay::Awake() {
    // The first instance survives scene loads, so one arriving with a later scene removes its own
    // object and leaves the shared handle and the model alone.
    if (Instance && Instance.Get() != this) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Object::DontDestroyOnLoad(gameObject());
    m_model.primary.name = "Primary";
    m_model.primary.journal = "primary";
    // The format slots have a fixed order that Refresh, FormatIndex and FormatCells share: 0
    // banner, 1 MREC, 2 interstitial, 3 rewarded, 4 app open. Changing it in one place means
    // changing it in all of them.
    m_model.primary.formats[4].served = true;
    m_model.mediation.name = "Mediation";
    m_model.mediation.journal = "mediation";
    m_model.mediation.formats[1].served = false;  // the MREC comes from the primary network only
    m_open = s_openAtStart;
}

void MonetizationOverlay::OnEnable() {
    // A closed overlay stays unregistered, so it neither gathers state nor draws; Open registers
    // it later.
    if (m_open) Engine::ImGuiLayer::Register(this);
}

void MonetizationOverlay::OnDisable() { Engine::ImGuiLayer::Unregister(this); }

void MonetizationOverlay::OnDestroy() {
    // A duplicate destroyed by Awake also gets here, and must not clear the handle of the
    // surviving instance.
    if (Instance.Get() == this) Instance = nullptr;
}

void MonetizationOverlay::Open(bool open) {
    m_open = open;
    if (open) {
        // Zero lies before any real time, so the first frame drawn after opening reads the
        // journals at once instead of waiting out an old period.
        m_nextJournalRead = 0;
        // When the component is inactive, only m_open changes here, and OnEnable does the
        // registering once it becomes active.
        if (isActiveAndEnabled()) Engine::ImGuiLayer::Register(this);
    } else {
        Engine::ImGuiLayer::Unregister(this);
    }
}

void MonetizationOverlay::Update() {
    if (Engine::Input::GetKeyDown(toggleKey)) Toggle();
    // A negative index for either scene switches this key off. From any scene other than the test
    // scene the key leads to the test scene, and from there to the game scene.
    if (adsTestSceneIndex >= 0 && gameSceneIndex >= 0 && Engine::Input::GetKeyDown(adsTestKey)) {
        Engine::Runtime& rt = Engine::Runtime::Get();
        rt.RequestLoadScene(rt.activeScene().buildIndex == adsTestSceneIndex ? gameSceneIndex : adsTestSceneIndex);
    }
}

void MonetizationOverlay::OnImGui() {
    // Refreshing happens as part of drawing, so nothing is polled while the overlay is closed. The
    // journal tails keep their offsets meanwhile, and the first read after opening catches up on
    // the lines written since, which keeps the counters complete.
    Refresh(Engine::Runtime::Get().realtimeSinceStartup() >= m_nextJournalRead);
    Draw();
}

// ---- [2] Gathering the state --------------------------------------------------------------

namespace {

const char* YesNo(bool b) { return b ? "yes" : "no"; }

std::string Number(double v, const char* format = "%.1f") {
    // The format must take exactly one double. Output longer than 63 characters is cut by snprintf
    // instead of overrunning the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

template <class Ad>
bool CanShow(const std::shared_ptr<Ad>& ad) {
    // The order matters: a missing ad must not be dereferenced, and a destroyed one is not asked
    // whether it can show.
    return ad && !ad->IsDestroyed() && ad->CanShowAd();
}

const char* SourceName(RemoteKit::ValueSource source) {
    switch (source) {
        case RemoteKit::ValueSource::RemoteValue: return "remote";
        case RemoteKit::ValueSource::DefaultValue: return "in-app default";
        case RemoteKit::ValueSource::StaticValue: return "built-in";
    }
    return "?";
}

// The source of a game value, and what the service holds when that is not what is in force
// (a remote value that could not be read keeps the previous one).
std::string SourceOf(const char* key, const std::string& inForce) {
    RemoteKit::ConfigValue value = RemoteKit::BackendRemoteConfig::DefaultInstance().GetValue(key);
    std::string out = SourceName(value.Source());
    // A static value means the service has neither a remote value nor a default for the key, so
    // there is no held text to compare.
    if (value.Source() == RemoteKit::ValueSource::StaticValue) return out;
    const std::string& text = value.StringValue();
    bool same = text == inForce;
    if (!same) {
        // The texts can differ while the values agree, so the number and boolean readings are
        // compared too. If the service reads a held "1" as true, it matches "true" in force and no
        // note is added.
        if (auto n = value.LongValue()) same = std::to_string(*n) == inForce;
        if (auto b = value.BooleanValue(); b && (inForce == "true" || inForce == "false"))
            same = same || (*b ? "true" : "false") == inForce;
    }
    // LevelsOrder is left out because its text in force is a summary built by Refresh, such as "40
    // levels, from 1", which is not comparable with the held value. Wrapping the literal in
    // std::string makes this compare characters, not pointers.
    if (!same && key != std::string("LevelsOrder")) out += " (holds \"" + text + "\", not applied)";
    return out;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

// Works at two rates: the clocks, ad manager state and readiness flags are renewed on every call,
// while consent, settings, remote values and journals wait for readJournals. Draw then uses the
// model for all of these.
void MonetizationOverlay::Refresh(bool readJournals) {
    Model& m = m_model;
    Engine::Runtime& rt = Engine::Runtime::Get();
    m.gameTime = rt.time();
    m.realTime = rt.realtimeSinceStartup();

    AdsManager* ads = AdsManager::Instance.Get();
    m.adsManager = ads != nullptr;
    // Either adapter may be missing, even when the manager exists. Each flag below therefore tests
    // the pointer first, and a missing adapter shows as absent, not initialised and not ready.
    AdNetworkAdmob* admob = ads ? ads->Admob.Get() : nullptr;
    AdNetworkAppLovin* max = ads ? ads->Applovin.Get() : nullptr;
    // Without a manager these fields keep their last values; Draw then prints "(no ads manager)"
    // for the start-up state.
    if (ads) {
        m.startupStarted = ads->Initialized;
        m.interstitialTimer = ads->InterstitialTimer;
        m.appOpenTimer = ads->AppOpenTimer;
        m.bannerWish = ads->BannerStatus;
        m.mrecWish = ads->MrecStatus;
    }

    m.primary.present = admob != nullptr;
    m.primary.initialized = admob && admob->isInitialized;
    m.primary.bannerCreated = admob && admob->bannerCreated;
    m.primary.bannerLoaded = admob && admob->bannerLoaded;
    m.primary.formats[0].ready = m.primary.bannerLoaded;
    // For the MREC this means only that a view exists. FormatCells prints visible or hidden for
    // slots 0 and 1, so their ready flags do not reach the table.
    m.primary.formats[1].ready = admob && admob->mrecView && !admob->mrecView->IsDestroyed();
    m.primary.formats[2].ready = admob && CanShow(admob->interstitialAd);
    m.primary.formats[3].ready = admob && CanShow(admob->rewardedAd);
    m.primary.formats[4].ready = admob && CanShow(admob->appOpenAd);

    m.mediation.present = max != nullptr;
    m.mediation.initialized = max && max->isInitialized;
    m.mediation.bannerCreated = max && max->bannerCreated;
    m.mediation.bannerLoaded = max && max->bannerLoaded;
    m.mediation.formats[0].ready = m.mediation.bannerLoaded;
    // The mediation SDK is asked about its ads only after the adapter reports itself initialised;
    // until then all three full-screen formats count as not ready.
    const bool maxUp = max && max->isInitialized;
    m.mediation.formats[2].ready = maxUp && MediationAds::MediationSdk::IsInterstitialReady(max->InterstitialID);
    m.mediation.formats[3].ready = maxUp && MediationAds::MediationSdk::IsRewardedAdReady(max->RewardedID);
    m.mediation.formats[4].ready = maxUp && MediationAds::MediationSdk::IsAppOpenAdReady(max->AppopenID);

    // StartShowingAd is tested first because isCooldownActive stays true after the countdown ends;
    // the other way round, a finished cool-down would still read as running.
    if (const FirstAdLaunchTimer* timer = FirstAdLaunchTimer::instance.Get()) {
        if (timer->StartShowingAd)
            m.coolDown = "over";
        else if (timer->isCooldownActive)
            m.coolDown = "running, " + Number(timer->AdsTimer, "%.0f") + " s left";
        else
            m.coolDown = "not started";
    } else {
        m.coolDown = "no cool-down in this scene (paced interstitials held back)";
    }

    // What changes only now and then is read with the journals, four times a second.
    if (!readJournals) return;

    m.consentStatus = AdmobConsentController::ConsentStatusName();
    m.eea = AdmobConsentController::isEurArea();
    m.personalized = AdmobConsentController::isPersonalized();
    // A missing key reads as 0, so the overlay says "no" until a 1 has been stored.
    m.canInitializeAds = Engine::PlayerPrefs::GetInt("UMP_initializeAds", 0) == 1;

    m.ingame = InGameAds::InGameAdsKit::GetStatus();

    // Asking for the record before one is in force would load and store it: only read it.
    m.adsSettingsInForce = AdsRemoteSettings::HasRecordInForce();
    // The list is rebuilt on each read; without clearing it, the same settings would pile up four
    // times a second.
    m.adsSettings.clear();
    if (m.adsSettingsInForce) {
        switch (AdsRemoteSettings::InForceOrigin()) {
            case AdsRemoteSettings::Origin::Defaults: m.adsSettingsOrigin = "defaults"; break;
            case AdsRemoteSettings::Origin::Stored: m.adsSettingsOrigin = "stored copy"; break;
            case AdsRemoteSettings::Origin::Cloud: m.adsSettingsOrigin = "cloud"; break;
        }
        const AdsRemoteSettings& r = AdsRemoteSettings::InForce();
        auto add = [&](const char* name, const std::string& v) { m.adsSettings.push_back(std::string(name) + ": " + v); };
        add("SetAppOpenPriorityOnAdmob", Bool(r.SetAppOpenPriorityOnAdmob));
        add("SetBannerPriorityOnAdmob", Bool(r.SetBannerPriorityOnAdmob));
        add("EnableCollapsible", Bool(r.EnableCollapsible));
        add("HideNativeAd", Bool(r.HideNativeAd));
        add("ShowInternetPanel", Bool(r.ShowInternetPanel));
        add("ShowMediationOn2GB", Bool(r.ShowMediationOn2GB));
        add("NextInterstitialDelay", std::to_string(r.NextInterstitialDelay));
        add("IdleScreenADThreshold", Number(r.IdleScreenADThreshold, "%g"));
        add("firstAdLaunchLevel", std::to_string(r.firstAdLaunchLevel));
        add("darkThemeTest", std::to_string(r.darkThemeTest));
        add("redVignettTest", std::to_string(r.redVignettTest));
        add("FirstAdLaunchTest", std::to_string(r.FirstAdLaunchTest));
        add("StopIntAdOnIdle", Bool(r.StopIntAdOnIdle));
    } else {
        m.adsSettingsOrigin = "none in force yet";
    }

    m.remoteValues.clear();
    auto value = [&](const char* key, std::string inForce) {
        // The source has to be worked out first, since the next line moves inForce into the row.
        std::string source = SourceOf(key, inForce);
        m.remoteValues.push_back({key, std::move(inForce), std::move(source)});
    };
    const FirebaseInitialize* remote = FirebaseInitialize::Instance.Get();
    // The dash stands for a value that cannot be read because FirebaseInitialize has no instance.
    // With an instance whose list is 3, 1, 2 the text becomes "3 levels, from 3"; an empty list
    // gives "0 levels".
    std::string order = "-";
    if (remote) {
        const auto& list = remote->levelList.Level;
        order = std::to_string(list.size()) + " levels";
        if (!list.empty()) order += ", from " + std::to_string(list.front());
    }
    value("LevelsOrder", order);
    value("DarkModeTest", remote ? remote->DarkThemeTest : "-");
    value("RedVignettEffectTest", remote ? remote->RedVignettTest : "-");
    // The first argument must be the key used by the remote service, which is not always the
    // constant's name: ShowRatePopUpAfterLevel, for one, fills RatePopUpShownAfterLevel. SourceOf
    // looks the source up by this key.
    value("levelNumToShowMoreAds", std::to_string(AppConstants::levelNumToShowMoreAds));
    value("StopNextBtnAnimatorAfterLevelNum", std::to_string(AppConstants::StopNextBtnAnimatorAfterLevelNum));
    value("ShowRatePopUpAfterLevel", std::to_string(AppConstants::RatePopUpShownAfterLevel));
    value("FirstAdLaunchTimer", std::to_string(AppConstants::FirstAdLaunchTimer));
    value("InGameAdTimer", std::to_string(AppConstants::InGameAdTimer));
    value("InGameAdTimerAtMoreAds", std::to_string(AppConstants::InGameAdTimerAfterMoreAdsFlag));
    value("ShowAdOnRetryLevel", Bool(AppConstants::ShowAdOnRetryLevel));
    value("ShowGadsMeAd", Bool(AppConstants::showGadsmeAd));
    value("StopNextBtnAnimator", Bool(AppConstants::StopNextBtnAnimator));
    value("SkipAdOnFirstLevel", Bool(AppConstants::skipAdOnFirstLevel));

    ReadJournals();
}

// ---- [3] Reading the journals -------------------------------------------------------------

namespace {

int FormatIndex(const std::string& name) {
    for (int i = 0; i < Model::kFormats; ++i)
        if (name == Model::kFormatNames[i]) return i;
    // Rewarded interstitials have no row of their own and are counted in the interstitial slot.
    // Any other unknown or empty name gives -1, which makes Apply skip the line.
    if (name == "RewardedInt") return 2;
    return -1;
}

std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    // A missing or null field becomes an empty string, which callers treat as absent. Other
    // non-string values are written as JSON text, so a numeric code 3 comes back as "3".
    if (it == j.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void MonetizationOverlay::Apply(Model::Network& network, const std::string& line) {
    // Parsing with exceptions off turns a malformed line into a discarded value, which is not an
    // object, so a damaged line is skipped without stopping the overlay.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return;
    const std::string event = Text(j, "event");
    const int index = FormatIndex(Text(j, "format"));
    if (index < 0) return;
    // From here the line's event updates one slot. Load and show events replace the state text,
    // impressions and rewards only add to counters, and showing or hiding a banner changes
    // visibility while keeping its load state. Unknown events change nothing.
    Model::Format& f = network.formats[index];
    if (event == "load") {
        f.state = "loading";
        ++f.loads;
    } else if (event == "loaded") {
        f.state = "loaded";
    } else if (event == "load_failed" || event == "show_failed") {
        f.state = event == "load_failed" ? "failed" : "show failed";
        ++f.failures;
        // The error stays stored after a later success, but FormatCells prints it only while the
        // state is a failed one.
        f.lastError = Text(j, "error");
        if (f.lastError.empty()) f.lastError = Text(j, "message");
        // The code is added in brackets after a text and stands alone without one: "No fill" with
        // code 3 becomes "No fill (code 3)", and an empty text becomes "code 3". The right-hand
        // side is complete before lastError changes, so both emptiness tests see the same text.
        if (const std::string code = Text(j, "code"); !code.empty())
            f.lastError += (f.lastError.empty() ? "code " : " (code ") + code + (f.lastError.empty() ? "" : ")");
    } else if (event == "show") {
        f.state = "showing";
        ++f.shows;
    } else if (event == "impression") {
        ++f.impressions;
    } else if (event == "reward") {
        ++f.rewards;
    } else if (event == "closed") {
        f.state = "closed";
    } else if (event == "banner_show") {
        f.visible = true;
    } else if (event == "banner_hide") {
        f.visible = false;
    } else if (event == "banner_destroy") {
        f.visible = false;
        f.state = "destroyed";
    }
}

void MonetizationOverlay::ReadJournals() {
    // The next read is set from the current time, not from the previous due time, so a long stall
    // leads to one read and not a burst of them.
    m_nextJournalRead = Engine::Runtime::Get().realtimeSinceStartup() + journalPeriod;
    struct Entry {
        double rt;
        int kit;
        std::string text;
    };
    std::vector<Entry> fresh;
    // The index k selects the tail, the label and, for 0 and 1, the network model, so all of them
    // must keep the same order. In-game lines appear in the journal list only.
    static constexpr const char* kKits[3] = {"primary", "mediation", "ingame"};
    for (int k = 0; k < 3; ++k) {
        // Poll appends to its argument, so lines of the previous kit have to be cleared or they
        // would be applied to the wrong network.
        m_scratch.clear();
        m_tails[k].Poll(m_scratch);
        for (std::string& line : m_scratch) {
            if (k == 0) Apply(m_model.primary, line);
            if (k == 1) Apply(m_model.mediation, line);
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object()) continue;
            // A line without a time counts as 0 and so sorts to the front of its batch.
            const double rt = j.value("rt", 0.0);
            // The fixed width lines up the columns: 3.5 is padded with three spaces to "   3.50".
            std::string text = Number(rt, "%7.2f") + "  " + kKits[k] + "  " + Text(j, "event");
            for (const char* key : {"format", "unit", "campaign", "source", "error"})
                if (std::string v = Text(j, key); !v.empty()) text += "  " + v;
            fresh.push_back({rt, k, std::move(text)});
        }
    }
    // Each journal is read on its own, so the new lines are merged by time here. The stable sort
    // keeps lines with equal times in file order, and in kit order between files. Only this batch
    // is sorted; lines already in the list stay where they are.
    std::stable_sort(fresh.begin(), fresh.end(), [](const Entry& a, const Entry& b) { return a.rt < b.rt; });
    for (Entry& e : fresh) m_model.journal.push_back(std::move(e.text));
    // Drops the oldest lines from the front: with a limit of 20 and 23 lines held, the first three
    // go.
    if (m_model.journal.size() > Model::kJournalLines)
        m_model.journal.erase(m_model.journal.begin(),
                              m_model.journal.begin() + long(m_model.journal.size() - Model::kJournalLines));
}

// ---- [4] Drawing --------------------------------------------------------------------------

namespace {

const ImVec4 kHead(1.0f, 0.82f, 0.30f, 1.0f);
const ImVec4 kGood(0.45f, 0.90f, 0.50f, 1.0f);
const ImVec4 kBad(1.0f, 0.45f, 0.40f, 1.0f);
const ImVec4 kDim(0.70f, 0.72f, 0.78f, 1.0f);

// Passing the text as an argument and not as the format prints a percent sign in it literally.
void Heading(const char* text) { ImGui::TextColored(kHead, "%s", text); }

// One network's cells of a format's row: its state, on screen or ready, the last error.
void FormatCells(const Model::Network& n, int i, int firstColumn) {
    const Model::Format& f = n.formats[i];
    ImGui::TableSetColumnIndex(firstColumn);
    // A format the network does not serve gets a dash, so it cannot be mistaken for an idle one.
    if (!f.served) {
        ImGui::TextColored(kDim, "-");
        return;
    }
    const bool failed = f.state == "failed" || f.state == "show failed";
    const bool good = f.state == "loaded" || f.state == "showing";
    ImGui::TextColored(failed ? kBad : good ? kGood : kDim, "%s", f.state.empty() ? "idle" : f.state.c_str());
    // Banner and MREC stay on screen as views, so they show their visibility; the full-screen
    // formats show whether one could be presented now.
    if (i <= 1) {
        ImGui::SameLine();
        ImGui::TextColored(f.visible ? kGood : kDim, "%s", f.visible ? "visible" : "hidden");
    } else if (f.ready) {
        ImGui::SameLine();
        ImGui::TextColored(kGood, "ready");
    }
    if (f.shows > 0) {
        ImGui::SameLine();
        ImGui::TextColored(kDim, "x%d", f.shows);
    }
    if (failed && !f.lastError.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(kBad, "(%s)", f.lastError.c_str());
    }
}

const char* Short(const std::string& source) {
    // The whole string must match, so a source with the "not applied" note from SourceOf falls
    // through to the last return.
    if (source == "remote") return "R";
    if (source == "in-app default") return "D";
    if (source == "built-in") return "B";
    return "R!";  // a remote value held but not applied
}

}  // namespace

void MonetizationOverlay::Draw() {
    const Model& m = m_model;
    const float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    // Over the game, clear of the banner's strip at the bottom.
    ImGui::SetNextWindowPos(ImVec2(4, 4));
    // The height leaves out the 4-pixel margins and 9.5% of the screen: at 1920 pixels it is 1920
    // - 8 - 182.4 = 1729.6.
    ImGui::SetNextWindowSize(ImVec2(w - 8, h - 8 - h * 0.095f));
    ImGui::SetNextWindowBgAlpha(0.84f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 2));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(3, 0));
    // NoInputs lets touches and clicks pass through to the game, so it stays playable under the
    // overlay. It also means the window cannot be scrolled, and content below its edge is cut off.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoScrollbar;
    if (ImGui::Begin("Monetization  (M closes)", nullptr, flags)) {
        ImGui::Text("game time %.2f s   real time %.2f s   level %d   ads start-up %s", m.gameTime, m.realTime,
                    GameManager::currentLevelIndex,
                    !m.adsManager ? "(no ads manager)" : m.startupStarted ? "started" : "not started");

        Heading("Networks");
        for (const Model::Network* n : {&m.primary, &m.mediation}) {
            ImGui::TextColored(n->initialized ? kGood : kBad, "%s: %s", n->name,
                               !n->present ? "no adapter" : n->initialized ? "initialised" : "not initialised");
            ImGui::SameLine();
            ImGui::TextColored(kDim, "  banner created %s, loaded %s", YesNo(n->bannerCreated), YesNo(n->bannerLoaded));
        }
        // ImGui expects EndTable only when BeginTable returned true, which is why it sits inside
        // the branch, unlike End below.
        if (ImGui::BeginTable("formats", 3, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchProp)) {
            ImGui::TableSetupColumn("format", ImGuiTableColumnFlags_WidthFixed, w * 0.17f);
            ImGui::TableSetupColumn("Primary");
            ImGui::TableSetupColumn("Mediation");
            ImGui::TableHeadersRow();
            for (int i = 0; i < Model::kFormats; ++i) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(Model::kFormatNames[i]);
                FormatCells(m.primary, i, 1);
                FormatCells(m.mediation, i, 2);
            }
            ImGui::EndTable();
        }

        Heading("Pacing");
        // The timers hold points in game time, not durations: a timer of 45.0 at game time 30.0
        // prints "in 15.0 s", and one equal to the current time already counts as passed.
        const std::string inter = m.interstitialTimer > m.gameTime ? "in " + Number(m.interstitialTimer - m.gameTime) + " s" : "passed";
        const std::string open = m.appOpenTimer > m.gameTime ? "in " + Number(m.appOpenTimer - m.gameTime) + " s" : "passed";
        ImGui::Text("InterstitialTimer %.1f (%s)   AppOpenTimer %.1f (%s)", m.interstitialTimer, inter.c_str(),
                    m.appOpenTimer, open.c_str());
        ImGui::Text("first-ad cool-down %s;  banner wanted %s, MREC wanted %s", m.coolDown.c_str(), YesNo(m.bannerWish),
                    YesNo(m.mrecWish));

        Heading("Consent");
        ImGui::Text("status %s   EEA %s   personalised %s   can initialise ads %s", m.consentStatus.c_str(),
                    YesNo(m.eea), YesNo(m.personalized), YesNo(m.canInitializeAds));

        Heading("In-game ads");
        ImGui::Text("%s   campaign %s #%llu   loads %d   no fill %d   impressions %d",
                    InGameAds::InGameAdsKit::StateName(m.ingame.state),
                    m.ingame.campaign.empty() ? "-" : m.ingame.campaign.c_str(),
                    static_cast<unsigned long long>(m.ingame.serial), m.ingame.loads, m.ingame.failures,
                    m.ingame.impressions);

        Heading(("Ads remote settings: " + m.adsSettingsOrigin).c_str());
        if (ImGui::BeginTable("adsSettings", 2, ImGuiTableFlags_SizingStretchSame)) {
            for (size_t i = 0; i < m.adsSettings.size(); ++i) {
                // Even entries open a row and odd ones fill its right half; with an odd number of
                // entries the last row's right cell stays empty.
                if (i % 2 == 0) ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(int(i % 2));
                ImGui::TextUnformatted(m.adsSettings[i].c_str());
            }
            ImGui::EndTable();
        }

        Heading("Remote values  (R remote, D in-app default, B built-in, R! remote not applied)");
        if (ImGui::BeginTable("remoteValues", 2, ImGuiTableFlags_SizingStretchSame)) {
            for (size_t i = 0; i < m.remoteValues.size(); ++i) {
                if (i % 2 == 0) ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(int(i % 2));
                const auto& v = m.remoteValues[i];
                ImGui::Text("%s %s", v.key.c_str(), v.inForce.c_str());
                ImGui::SameLine();
                // The longest plain source, "in-app default", has 14 characters, so a longer text
                // must carry the "not applied" note and is drawn in red. Even the shortest noted
                // source, "remote" with an empty held value, has 30.
                ImGui::TextColored(v.source == "remote" ? kGood : v.source.size() > 14 ? kBad : kDim, "%s",
                                   Short(v.source));
            }
            ImGui::EndTable();
        }

        Heading("Journal (last 20 lines of the ad kits)");
        // Journal text comes from outside the code and may contain percent signs, so it is printed
        // without format handling.
        for (const std::string& line : m.journal) ImGui::TextUnformatted(line.c_str());
    }
    // ImGui requires End after each Begin, even when Begin returns false and the contents are
    // skipped.
    ImGui::End();
    // Undoes the two spacing changes made before Begin, so that other ImGui windows keep their own
    // style.
    ImGui::PopStyleVar(2);
}
