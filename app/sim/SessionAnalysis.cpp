/*
 * Rebuilds a session from its journals and judges the ads' pacing. The three line files are merged
 * into one stream sorted by frame, and a single pass over it carries the cool-down, the last
 * full-screen ad, the open rewards and the visible banners from line to line. Each ad is checked
 * against that state before it updates it, so the order of the steps in the loop matters. The end
 * state in result.json then supplies the progress check and many of the metrics. Spacing is
 * measured in game time, but the return of banners in real time.
 */
#include "app/sim/SessionAnalysis.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace Sim {

namespace {

namespace fs = std::filesystem;

// Game times are sums of frame steps; two events of one frame carry the same time.
constexpr double kEps = 1e-6;
// How long after an app-open ad closes the banners must be back (real seconds).
constexpr double kResumeWithin = 2.0;

// The accessors give a neutral default for an absent key. They rely on `j` being an object, which
// ReadLines ensures.
struct Line {
    nlohmann::json j;
    std::string network;  // "primary", "mediation" or "" (the player's trace)
    size_t order = 0;     // position in the merged stream
    double t() const { return j.value("t", 0.0); }
    double rt() const { return j.value("rt", 0.0); }
    int64_t frame() const { return j.value("frame", int64_t(0)); }
    std::string event() const { return j.value("event", ""); }
    std::string format() const { return j.value("format", ""); }
};

// A line that does not parse, such as one cut short by a crash, is skipped, and a file that cannot
// be opened gives an empty list. The caller fills in `order`.
std::vector<Line> ReadLines(const fs::path& path, const std::string& network) {
    std::vector<Line> out;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object()) out.push_back({std::move(j), network, 0});
    }
    return out;
}

// Wider than FullScreenFormats(): a "RewardedInt" show also restarts the spacing that later ads
// are measured from.
bool IsFullScreen(const std::string& format) {
    return format == "Interstitial" || format == "Rewarded" || format == "AppOpen" || format == "RewardedInt";
}

}  // namespace

const std::vector<std::string>& FullScreenFormats() {
    static const std::vector<std::string> f = {"Interstitial", "Rewarded", "AppOpen"};
    return f;
}

const std::vector<std::string>& AllFormats() {
    static const std::vector<std::string> f = {"Banner", "MREC", "Interstitial", "Rewarded", "AppOpen"};
    return f;
}

// The ordered type keeps the keys in the order they are inserted here.
nlohmann::ordered_json SessionRecord::ToJson() const {
    nlohmann::ordered_json j = {{"index", index}, {"exit", exit}, {"metrics", metrics}};
    nlohmann::ordered_json v = nlohmann::ordered_json::array();
    for (const auto& x : violations) v.push_back({{"invariant", x.invariant}, {"t", x.t}, {"detail", x.detail}});
    j["violations"] = v;
    j["interstitialGaps"] = interstitialGaps;
    return j;
}

// Absent keys are tolerated. A record without "exit" reads as "missing" rather than the struct's
// default "ok", so an incomplete record does not pass for a good run. Metrics come back in
// alphabetical order, because the plain json type sorts its keys.
SessionRecord SessionRecord::FromJson(const nlohmann::json& j) {
    SessionRecord r;
    r.index = j.value("index", -1);
    r.exit = j.value("exit", "missing");
    if (j.contains("metrics")) r.metrics = j["metrics"];
    if (j.contains("violations"))
        for (const auto& v : j["violations"])
            r.violations.push_back({v.value("invariant", ""), v.value("t", 0.0), v.value("detail", "")});
    if (j.contains("interstitialGaps")) r.interstitialGaps = j["interstitialGaps"].get<std::vector<double>>();
    return r;
}

SessionRecord AnalyseSession(const std::string& folder, int index, const std::string& exit) {
    SessionRecord r;
    r.index = index;
    r.exit = exit;
    const fs::path dir(folder);
    nlohmann::json result;
    {
        std::ifstream in(dir / "result.json");
        // A damaged file gives a discarded value, which the object test below treats like an
        // absent file.
        if (in) result = nlohmann::json::parse(in, nullptr, false);
    }
    if (!result.is_object()) {
        result = nlohmann::json::object();
        // A crash or timeout keeps its own label, which says more than "missing". The journals are
        // analysed in either case.
        if (r.exit == "ok") r.exit = "missing";  // the process ended well but left no result
    }

    // One stream of every line, ordered by frame, then by real time, then by file order.
    std::vector<Line> lines;
    for (auto [file, network] : {std::pair{"ads_primary.jsonl", "primary"}, std::pair{"ads_mediation.jsonl", "mediation"},
                                 std::pair{"sim_trace.jsonl", ""}}) {
        auto part = ReadLines(dir / file, network);
        // `order` is taken before the push, so it equals the line's index in the merged list.
        for (auto& l : part) l.order = lines.size(), lines.push_back(std::move(l));
    }
    // Within a frame the primary journal comes first, then mediation, then the trace. A show is
    // therefore judged against the pacing state that the trace left in earlier frames.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.frame() != b.frame()) return a.frame() < b.frame();
        return a.order < b.order;
    });

    std::map<std::string, int> shows;  // "network.format"
    std::map<std::string, int> showsByFormat;
    double revenueMicros = 0;
    int rewardsGranted = 0, rewardedShown = 0, appOpenShown = 0, closeTaps = 0, backgrounds = 0, offlines = 0;
    // Pacing state as the journals show it.
    double cooldownStart = -1, cooldownSeconds = 0, cooldownEnd = -1;
    double interval = 20;  // the interval in force at the current level
    // The interval is stored with the ad, so a level change afterwards does not alter the gap
    // required after that ad.
    struct Shown {
        double t;
        double interval;
    };
    // Shared by both networks and all full-screen formats, unlike lastInterstitial, which serves
    // only the reported gaps.
    std::optional<Shown> lastFullScreen;
    std::optional<double> lastInterstitial;
    const double appOpenDelay = 5;
    // Rewarded ads: per network, a show waiting for its reward.
    std::map<std::string, std::optional<double>> rewardedOpen;
    // Banners visible per network, and app-open ads of the primary network in progress.
    std::map<std::string, bool> bannerVisible, mrecVisible;
    // Follows one app-open ad from its show until the next one or the end of the stream, when
    // `finish` judges it. A negative closedRt means the ad has not closed yet.
    struct AppOpenWatch {
        bool wasUp = false;  // a banner or an MREC was on screen when it began
        bool excused = false;  // the connection went: the no-internet panel keeps banners hidden
        bool hidden = false;
        double closedRt = -1;
        bool resumed = false;
        double t = 0;
    };
    std::optional<AppOpenWatch> appOpen;

    // Keeps the first 50 violations, so a session that fails constantly still gives a small
    // record.
    auto violate = [&](const char* what, double t, std::string detail) {
        if (r.violations.size() < 50) r.violations.push_back({what, t, std::move(detail)});
    };
    // Frame of the last time a banner or an MREC went off screen (the ads layer hides them
    // in the frame it shows an app-open ad, just before the show).
    int64_t lastHideFrame = -100;
    bool offline = false;
    // Hiding is judged first. A missing return counts only if something was up before, the ad did
    // close, and the connection held; a session that ends under the ad is not blamed.
    auto finish = [&](const AppOpenWatch& w) {
        if (!w.hidden) violate("banner_resume", w.t, "banners stayed up under an app-open ad");
        else if (w.wasUp && w.closedRt >= 0 && !w.resumed && !w.excused)
            violate("banner_resume", w.t, "banners not resumed after an app-open ad");
    };

    for (const Line& l : lines) {
        const std::string ev = l.event();
        const std::string fmt = l.format();
        const double t = l.t();
        if (l.network.empty()) {
            if (ev == "cooldown_start") {
                cooldownStart = t;
                cooldownSeconds = l.j.value("seconds", 0.0);
            } else if (ev == "cooldown_end") {
                cooldownEnd = t;
            } else if (ev == "level") {
                interval = l.j.value("interval", interval);
            } else if (ev == "close_tap") {
                ++closeTaps;
            } else if (ev == "background") {
                ++backgrounds;
            } else if (ev == "offline") {
                ++offlines;
                offline = true;
                // Losing the connection under the ad, or within the two seconds allowed after it,
                // excuses the banners from returning.
                if (appOpen && (appOpen->closedRt < 0 || l.rt() <= appOpen->closedRt + kResumeWithin)) appOpen->excused = true;
            } else if (ev == "online") {
                offline = false;
            }
            continue;
        }
        const std::string& net = l.network;
        // Banners.
        if (ev == "banner_show" || ev == "banner_hide" || ev == "banner_destroy") {
            auto& vis = fmt == "MREC" ? mrecVisible[net] : bannerVisible[net];
            // The old state is needed because only a change counts: repeated show lines for a
            // visible banner add one show, not several.
            const bool was = vis;
            vis = ev == "banner_show";
            // A banner or MREC counts as shown each time it comes on screen.
            if (vis && !was) ++shows[net + "." + fmt], ++showsByFormat[fmt];
            if (!vis && was) lastHideFrame = l.frame();
            if (appOpen) {
                // A hide on either network while the ad is up is enough.
                if (!vis && was && appOpen->closedRt < 0) appOpen->hidden = true;
                // With the ad closed at real time 100, a show at 101.9 counts as resumed and one
                // at 102.1 does not.
                if (vis && appOpen->closedRt >= 0 && l.rt() <= appOpen->closedRt + kResumeWithin) appOpen->resumed = true;
            }
            continue;
        }
        // Paid lines of both networks and all formats are summed in micros and divided by a
        // million for the metric.
        if (ev == "paid") revenueMicros += l.j.value("micros", 0.0);
        if (ev == "reward") {
            ++rewardsGranted;
            // Each rewarded show opens one slot on its network and the first reward empties it, so
            // a second reward finds nothing and is flagged.
            auto& open = rewardedOpen[net];
            if (!open) violate("reward", t, net + ": a reward without a rewarded ad showing, or a second one");
            open.reset();
            continue;
        }
        // Closing empties the slot too, so an unrewarded show cannot cover a reward logged later.
        if (ev == "closed" && fmt == "Rewarded") rewardedOpen[net].reset();
        if (ev == "closed" && fmt == "AppOpen" && net == "primary" && appOpen) appOpen->closedRt = l.rt();
        if (ev != "show") continue;
        ++shows[net + "." + fmt];
        ++showsByFormat[fmt];
        if (!IsFullScreen(fmt)) continue;
        if (fmt == "Interstitial") {
            // Two separate tests: the trace must have logged an end, and the announced length must
            // really have passed. With a start at 10 and 60 seconds, an interstitial at 65 is
            // flagged as 55 s in, even if an end was logged.
            if (cooldownEnd < 0 || cooldownEnd > t + kEps)
                violate("cooldown", t, "an interstitial before the first-ad cool-down ended");
            else if (cooldownStart >= 0 && t + kEps < cooldownStart + cooldownSeconds)
                violate("cooldown", t, "an interstitial " + std::to_string(t - cooldownStart) + " s into a cool-down of " +
                                           std::to_string(cooldownSeconds) + " s");
            // A gap equal to the interval passes: after an ad at 100 with interval 20, a show at
            // 120 is accepted and one at 119 is not.
            if (lastFullScreen && !(t > lastFullScreen->t + lastFullScreen->interval - kEps))
                violate("interval", t, "an interstitial " + std::to_string(t - lastFullScreen->t) +
                                           " s after the last full-screen ad (interval " +
                                           std::to_string(lastFullScreen->interval) + " s)");
            if (lastInterstitial) r.interstitialGaps.push_back(t - *lastInterstitial);
            lastInterstitial = t;
        }
        if (fmt == "AppOpen") {
            ++appOpenShown;
            // The fixed delay applies here instead of the level's interval.
            if (lastFullScreen && !(t > lastFullScreen->t + appOpenDelay - kEps))
                violate("appopen_delay", t, "an app-open ad " + std::to_string(t - lastFullScreen->t) +
                                                " s after the last full-screen ad");
            if (net == "primary") {
                // The previous watch must be judged before the new one replaces it, or its result
                // would be lost.
                if (appOpen) finish(*appOpen);
                AppOpenWatch w;
                w.t = t;
                bool up = false;
                for (const auto& [n, v] : bannerVisible) up |= v;
                for (const auto& [n, v] : mrecVisible) up |= v;
                // With nothing on screen there is nothing to hide, so the watch starts out
                // satisfied; otherwise a later hide line must set it.
                w.hidden = !up;
                // For a show in frame 500, a hide in frame 499 or 500 still means that something
                // was up and has to return.
                w.wasUp = up || lastHideFrame >= l.frame() - 1;
                w.excused = offline;
                appOpen = w;
            }
        }
        if (fmt == "Rewarded") {
            ++rewardedShown;
            rewardedOpen[net] = t;
        }
        // Set after the checks, so the ad is compared with the one before it and not with itself.
        lastFullScreen = Shown{t, interval};
    }
    // The last app-open of the primary network: hidden what showed, and resumed it after.
    if (appOpen) finish(*appOpen);
    const int saved = result.value("savedLevel", 0);
    const int completed = result.value("maxCompleted", 0);
    // Without a stored level in the result there is nothing to compare. Equal values pass; stored
    // level 6 with level 7 completed is a violation.
    if (result.contains("savedLevel") && saved < completed)
        violate("progress", result.value("gameTime", 0.0),
                "stored level " + std::to_string(saved) + " below the last completed level " + std::to_string(completed));

    auto& m = r.metrics;
    m["returning"] = result.value("returning", false);
    m["startLevel"] = result.value("startLevel", 0);
    m["levelReached"] = saved;
    m["levelsCompleted"] = result.value("wins", 0);
    m["attempts"] = result.value("attempts", 0);
    m["gameMinutes"] = result.value("gameTime", 0.0) / 60.0;
    m["realMinutes"] = result.value("realTime", 0.0) / 60.0;
    nlohmann::ordered_json byFormat = nlohmann::ordered_json::object();
    // Each listed format gets an entry, zero if it never showed, so all records have the same
    // keys. Other formats appear only under "adsByNetwork".
    for (const auto& f : AllFormats()) byFormat[f] = showsByFormat.count(f) ? showsByFormat[f] : 0;
    m["ads"] = byFormat;
    nlohmann::ordered_json byNetwork = nlohmann::ordered_json::object();
    for (const auto& [k, v] : shows) byNetwork[k] = v;
    m["adsByNetwork"] = byNetwork;
    m["revenue"] = revenueMicros / 1e6;
    m["rewardedShown"] = rewardedShown;
    m["rewardsGranted"] = rewardsGranted;
    m["appOpenShown"] = appOpenShown;
    m["closeTaps"] = closeTaps;
    m["hintTaps"] = result.value("hintTaps", 0);
    m["skipTaps"] = result.value("skipTaps", 0);
    m["backgrounds"] = backgrounds;
    m["offlinePeriods"] = offlines;
    m["consentAnswer"] = result.value("consentAnswer", "");
    m["personalized"] = result.value("personalized", -1);
    // This is the configured value, not the per-level one followed in the loop.
    m["interval"] = result.contains("config") ? result["config"].value("InGameAdTimer", 20) : 20;
    return r;
}

}  // namespace Sim
