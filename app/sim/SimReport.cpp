/*
 * Turns the records of many simulated sessions into a summary, an HTML report and the statistics
 * behind both. ReadSessions parses stored records. WriteOutputs sorts the records, writes them
 * out, passes them to Summarise and gives that summary to ReportHtml, which fills Bars charts and
 * has Svg draw them. MetricColumns is shared by summary and report, so both take their per-session
 * figures from the same columns, which hold only sessions that ended "ok". Random resampling uses
 * a seed from the caller, so the same records give the same intervals.
 */
#include "app/sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace Sim {

namespace {

// An empty list gives 0, so the result alone does not tell "no data" from a true mean of zero.
double Mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

// Takes its own copy because it sorts. The position q * (n - 1) is interpolated between its two
// neighbours: for 10, 20, 30, 40 and q = 0.9 it is 2.7, giving 30 + 0.7 * 10 = 37. q must lie in 0
// to 1; at q = 1 the upper neighbour is held to the last element.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const size_t lo = size_t(std::floor(pos));
    const size_t hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

// The five figures for one metric, under the keys that the report's table reads. The maximum needs
// its own check for an empty list, as max_element would then return the end iterator.
nlohmann::ordered_json Describe(const std::vector<double>& v) {
    return {{"mean", Mean(v)}, {"p10", Quantile(v, 0.1)}, {"median", Quantile(v, 0.5)}, {"p90", Quantile(v, 0.9)},
            {"max", v.empty() ? 0 : *std::max_element(v.begin(), v.end())}};
}

// Reads the input one character at a time and builds a new string, so the ampersands it adds are
// not escaped a second time.
std::string Esc(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '&': o += "&amp;"; break;
            case '"': o += "&quot;"; break;
            default: o += c;
        }
    }
    return o;
}

// Fixed-point text with the given number of decimals, so 2.34 with one digit becomes "2.3". Text
// beyond the 63 characters that fit is cut off.
std::string Num(double v, int digits = 2) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

// A bar chart: labels under bars, values over them; `marker` draws a dashed vertical line
// at that x value (bars are then a histogram over [0, xmax]).
struct Bars {
    Bars(std::string t, std::string x, std::string y) : title(std::move(t)), xLabel(std::move(x)), yLabel(std::move(y)) {}
    std::string title, xLabel, yLabel;
    // Needs one label for each value, because Svg reads both with the same index.
    std::vector<std::string> labels;
    std::vector<double> values;
    // A whisker is drawn for a bar only when both lists have an entry for it; histograms leave
    // them empty.
    std::vector<double> low, high;  // optional whiskers
    // The marker appears only when markerX is at least 0 and xMax is above 0, so these defaults
    // mean no marker. xMax has to be the value at the right edge of the last bar, or the line will
    // not match the bars.
    double markerX = -1, xMax = 0;
    std::string markerLabel;
    std::string color = "#3b7dd8";
};

// Draws one chart as a self-contained SVG string. Vertical positions are subtracted from the
// bottom of the plot, T + ph, because y grows downwards in SVG.
std::string Svg(const Bars& b) {
    const int W = 820, H = 320, L = 60, R = 20, T = 36, B = 56;
    // The plot area left inside the margins: 820 - 60 - 20 = 740 wide and 320 - 36 - 56 = 228
    // high.
    const int pw = W - L - R, ph = H - T - B;
    double vmax = 0;
    // The upper whisker ends count towards the scale too, otherwise an interval could run out of
    // the top of the plot.
    for (size_t i = 0; i < b.values.size(); ++i) vmax = std::max({vmax, b.values[i], i < b.high.size() ? b.high[i] : 0.0});
    // With no values, or only zeros, a scale of 1 avoids dividing by zero and still gives a
    // readable grid.
    if (vmax <= 0) vmax = 1;
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << W << "' height='" << H << "' viewBox='0 0 " << W << ' ' << H
      << "' role='img' aria-label='" << Esc(b.title) << "'>";
    s << "<rect width='100%' height='100%' fill='#fff'/>";
    s << "<text x='" << L << "' y='22' font-size='16' font-weight='600' fill='#222'>" << Esc(b.title) << "</text>";
    // Axes and grid.
    for (int g = 0; g <= 4; ++g) {
        const double v = vmax * g / 4;
        const int y = T + ph - int(ph * g / 4.0);
        s << "<line x1='" << L << "' y1='" << y << "' x2='" << L + pw << "' y2='" << y << "' stroke='#e4e4e4'/>";
        s << "<text x='" << L - 6 << "' y='" << y + 4 << "' font-size='11' text-anchor='end' fill='#555'>"
          << Num(v, vmax < 10 ? 2 : 0) << "</text>";
    }
    s << "<line x1='" << L << "' y1='" << T + ph << "' x2='" << L + pw << "' y2='" << T + ph << "' stroke='#888'/>";
    // At least one slot, so an empty chart does not divide by zero and still gets its axes and
    // titles.
    const size_t n = std::max<size_t>(1, b.values.size());
    const double slot = double(pw) / double(n);
    // Thins out the labels under the bars: up to 39 bars are all labelled, and 40 bars get every
    // second label.
    const size_t labelEvery = std::max<size_t>(1, n / 20);
    for (size_t i = 0; i < b.values.size(); ++i) {
        const double h = ph * b.values[i] / vmax;
        // A bar fills 76% of its slot with a 12% gap on each side, so its centre is 38% of a slot
        // from its left edge; whiskers and texts use that centre.
        const double x = L + slot * double(i) + slot * 0.12;
        s << "<rect x='" << Num(x, 1) << "' y='" << Num(T + ph - h, 1) << "' width='" << Num(slot * 0.76, 1)
          << "' height='" << Num(h, 1) << "' fill='" << b.color << "'><title>" << Esc(b.labels[i]) << ": "
          << Num(b.values[i], 3) << "</title></rect>";
        if (i < b.low.size() && i < b.high.size()) {
            const double cx = x + slot * 0.38;
            const double y1 = T + ph - ph * b.low[i] / vmax, y2 = T + ph - ph * b.high[i] / vmax;
            s << "<line x1='" << Num(cx, 1) << "' y1='" << Num(y1, 1) << "' x2='" << Num(cx, 1) << "' y2='" << Num(y2, 1)
              << "' stroke='#222' stroke-width='1.5'/>";
        }
        // Values are written above the bars only when there are few of them; with more, the texts
        // would run into each other. The hover title carries the value in every case.
        if (n <= 12)
            s << "<text x='" << Num(x + slot * 0.38, 1) << "' y='" << Num(T + ph - h - 4, 1)
              << "' font-size='11' text-anchor='middle' fill='#222'>" << Num(b.values[i], b.values[i] < 10 ? 2 : 0)
              << "</text>";
        if (i % labelEvery == 0)
            s << "<text x='" << Num(x + slot * 0.38, 1) << "' y='" << T + ph + 16
              << "' font-size='11' text-anchor='middle' fill='#444'>" << Esc(b.labels[i]) << "</text>";
    }
    if (b.markerX >= 0 && b.xMax > 0) {
        // Maps the marker onto the plot's width and holds it at the right edge if it lies beyond
        // xMax. A marker of 20 with xMax 40 falls at 60 + 370 = 430.
        const double x = L + pw * std::min(1.0, b.markerX / b.xMax);
        s << "<line x1='" << Num(x, 1) << "' y1='" << T << "' x2='" << Num(x, 1) << "' y2='" << T + ph
          << "' stroke='#d33' stroke-width='2' stroke-dasharray='6 4'/>";
        s << "<text x='" << Num(x + 4, 1) << "' y='" << T + 12 << "' font-size='12' fill='#d33'>" << Esc(b.markerLabel)
          << "</text>";
    }
    s << "<text x='" << L + pw / 2 << "' y='" << H - 12 << "' font-size='12' text-anchor='middle' fill='#333'>"
      << Esc(b.xLabel) << "</text>";
    // The rotation is centred on the text's own position, so the label turns in place beside the
    // axis.
    s << "<text x='14' y='" << T + ph / 2 << "' font-size='12' text-anchor='middle' fill='#333' transform='rotate(-90 14 "
      << T + ph / 2 << ")'>" << Esc(b.yLabel) << "</text>";
    s << "</svg>";
    return s.str();
}

// Takes one number from each session that ended "ok". The others are left out, so a column may be
// shorter than the list of sessions and its indices are not session indices.
std::vector<double> Column(const std::vector<SessionRecord>& sessions, const std::function<double(const SessionRecord&)>& f) {
    std::vector<double> v;
    for (const auto& s : sessions)
        if (s.exit == "ok") v.push_back(f(s));
    return v;
}

}  // namespace

// Estimates how far the mean could vary by drawing the sample again many times. The reported mean
// is that of the data itself; only the two ends come from the resamples. The same values, count
// and seed give the same interval.
Interval BootstrapMean(const std::vector<double>& values, int resamples, uint64_t seed) {
    Interval r;
    r.mean = Mean(values);
    // A single value cannot show any spread, so the interval shrinks to the mean itself.
    if (values.size() < 2) return {r.mean, r.mean, r.mean};
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    // The number of resamples must be positive: with none, both ends would come from an empty list
    // and be 0.
    std::vector<double> means(static_cast<size_t>(resamples), 0.0);
    for (auto& m : means) {
        double s = 0;
        // Each resample is as large as the data and is drawn with replacement, so one session may
        // count several times and another not at all.
        for (size_t i = 0; i < values.size(); ++i) s += values[pick(rng)];
        m = s / double(values.size());
    }
    // Cuts 2.5% from each side to leave the middle 95%. With 1000 resamples the ends lie at sorted
    // positions 24.975 and 974.025.
    r.low = Quantile(means, 0.025);
    r.high = Quantile(means, 0.975);
    return r;
}

// The difference is b minus a, so it is positive when b has the larger mean: means of 4 and 5 give
// 1. The two groups are resampled independently and may differ in size; if either has fewer than
// two values, the interval collapses to the difference.
Interval BootstrapDifference(const std::vector<double>& a, const std::vector<double>& b, int resamples, uint64_t seed) {
    Interval r;
    r.mean = Mean(b) - Mean(a);
    if (a.size() < 2 || b.size() < 2) return {r.mean, r.mean, r.mean};
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<size_t> pa(0, a.size() - 1), pb(0, b.size() - 1);
    std::vector<double> diffs(static_cast<size_t>(resamples), 0.0);
    for (auto& d : diffs) {
        double sa = 0, sb = 0;
        for (size_t i = 0; i < a.size(); ++i) sa += a[pa(rng)];
        for (size_t i = 0; i < b.size(); ++i) sb += b[pb(rng)];
        d = sb / double(b.size()) - sa / double(a.size());
    }
    r.low = Quantile(diffs, 0.025);
    r.high = Quantile(diffs, 0.975);
    return r;
}

// Builds the named columns: one per ad format with the prefix "ads.", then the scalar metrics. A
// metric missing from a record counts as 0 instead of being left out, so all columns have the same
// length and order.
std::vector<std::pair<std::string, std::vector<double>>> MetricColumns(const std::vector<SessionRecord>& sessions) {
    std::vector<std::pair<std::string, std::vector<double>>> cols;
    auto num = [](const SessionRecord& s, const char* key) { return s.metrics.value(key, 0.0); };
    for (const auto& f : AllFormats())
        cols.push_back({"ads." + f, Column(sessions, [&](const SessionRecord& s) {
                            // The check comes first because indexing a const JSON object with a
                            // missing key is not allowed.
                            return s.metrics.contains("ads") ? s.metrics["ads"].value(f, 0.0) : 0.0;
                        })});
    // ReportHtml finds "revenue" and "levelsCompleted" by name; if a key is renamed here, its
    // chart stays empty without an error.
    for (const char* key : {"revenue", "levelsCompleted", "levelReached", "attempts", "gameMinutes", "rewardedShown",
                            "rewardsGranted", "appOpenShown"})
        cols.push_back({key, Column(sessions, [&](const SessionRecord& s) { return num(s, key); })});
    return cols;
}

// Collects the figures for the summary file and for ReportHtml, which reads these keys by name.
// Averages cover sessions that ended "ok", while exits, gaps and violations are taken from all the
// records.
nlohmann::ordered_json Summarise(const std::vector<SessionRecord>& sessions, const nlohmann::json& runInfo) {
    nlohmann::ordered_json sum;
    sum["run"] = runInfo;
    sum["sessions"] = sessions.size();
    std::map<std::string, int> exits;
    // Groups exits by the text before the first colon, so "crash: 11" counts as "crash". Without a
    // colon, find returns npos and substr keeps the whole text.
    for (const auto& s : sessions) ++exits[s.exit.substr(0, s.exit.find(':'))];
    sum["exits"] = exits;
    nlohmann::ordered_json figures = nlohmann::ordered_json::object();
    for (const auto& [name, values] : MetricColumns(sessions)) figures[name] = Describe(values);
    sum["perSession"] = figures;
    std::vector<double> gaps;
    // Gaps are pooled over the sessions, so one with many interstitials weighs more than one with
    // few.
    for (const auto& s : sessions) gaps.insert(gaps.end(), s.interstitialGaps.begin(), s.interstitialGaps.end());
    sum["interstitialGaps"] = Describe(gaps);
    std::map<std::string, int> byInvariant;
    nlohmann::ordered_json examples = nlohmann::ordered_json::array();
    for (const auto& s : sessions)
        for (const auto& v : s.violations) {
            ++byInvariant[v.invariant];
            // Only the first 100 violations are listed in full, to keep the summary small; the
            // counts by invariant cover every one.
            if (examples.size() < 100) examples.push_back({{"session", s.index}, {"invariant", v.invariant}, {"t", v.t}, {"detail", v.detail}});
        }
    sum["violations"] = {{"byInvariant", byInvariant}, {"examples", examples}};
    nlohmann::ordered_json failed = nlohmann::ordered_json::array();
    for (const auto& s : sessions)
        if (s.exit != "ok" && failed.size() < 100) failed.push_back({{"session", s.index}, {"exit", s.exit}});
    sum["failedSessions"] = failed;
    return sum;
}

// Builds the whole page as one string. The summary must come from Summarise over the same
// sessions: the headline and tables are read from it, while the charts are computed from the
// records.
std::string ReportHtml(const std::vector<SessionRecord>& sessions, const nlohmann::ordered_json& summary) {
    std::ostringstream h;
    h << "<!doctype html><html lang='en'><head><meta charset='utf-8'><title>Strokewise monetization simulation</title>"
         "<style>body{font-family:system-ui,sans-serif;margin:24px;color:#222;max-width:900px}"
         "table{border-collapse:collapse;margin:8px 0 20px}td,th{border:1px solid #ddd;padding:4px 10px;text-align:right}"
         "th{background:#f4f6f8}td:first-child,th:first-child{text-align:left}.bad{color:#c22;font-weight:600}"
         ".ok{color:#282}figure{margin:0 0 18px}</style></head><body>";
    h << "<h1>Monetization simulation</h1>";
    const auto& run = summary["run"];
    h << "<p>" << summary["sessions"].get<size_t>() << " sessions";
    // The run's settings are optional, and each is printed only if the caller supplied it.
    if (run.contains("players")) h << " &middot; players <code>" << Esc(run.value("players", "")) << "</code>";
    if (run.contains("services")) h << " &middot; services <code>" << Esc(run.value("services", "")) << "</code>";
    if (run.contains("remote")) h << " &middot; remote <code>" << Esc(run.value("remote", "")) << "</code>";
    h << "</p>";
    int violations = 0;
    for (const auto& [k, v] : summary["violations"]["byInvariant"].items()) violations += v.get<int>();
    int failed = 0;
    for (const auto& [k, v] : summary["exits"].items())
        if (k != "ok") failed += v.get<int>();
    h << "<p class='" << (violations || failed ? "bad" : "ok") << "'>" << violations << " invariant violations, " << failed
      << " sessions that did not end normally.</p>";

    // 1. Ads per session by format, with bootstrap intervals.
    Bars ads{"Ads shown per session, by format (mean, 95% interval)", "format", "ads per session"};
    const auto cols = MetricColumns(sessions);
    // The outer loop runs over the formats, so the bars follow the order of AllFormats. The name
    // must be put together exactly as in MetricColumns.
    for (const auto& f : AllFormats())
        for (const auto& [name, values] : cols)
            if (name == "ads." + f) {
                // A fixed seed and 1000 resamples, so building the report again from the same
                // records draws the same whiskers.
                const Interval iv = BootstrapMean(values, 1000, 7);
                ads.labels.push_back(f);
                ads.values.push_back(iv.mean);
                ads.low.push_back(iv.low);
                ads.high.push_back(iv.high);
            }
    // 2. Revenue per session: a histogram.
    std::vector<double> revenue;
    for (const auto& [name, values] : cols)
        if (name == "revenue") revenue = values;
    Bars rev{"Revenue per session", "revenue (currency units)", "sessions"};
    rev.color = "#2a9d62";
    {
        const double maxRev = revenue.empty() ? 0 : *std::max_element(revenue.begin(), revenue.end());
        const int bins = 20;
        // Twenty equal bins up to the largest revenue. If no session earned anything the width
        // falls back to 1, which avoids dividing by zero and puts every session in the first bin.
        const double width = maxRev > 0 ? maxRev / bins : 1;
        std::vector<double> counts(bins, 0);
        // The largest value divides to exactly 20, one past the last bin, so it is pulled back to
        // 19. With a maximum of 2 the width is 0.1 and 0.37 goes to bin 3.
        for (double v : revenue) counts[std::min(bins - 1, int(v / width))] += 1;
        for (int i = 0; i < bins; ++i) {
            // Labels show the left edge of each bin, with a third decimal when the maximum is
            // below 1 so that neighbouring labels stay distinct.
            rev.labels.push_back(Num(width * i, maxRev < 1 ? 3 : 2));
            rev.values.push_back(counts[size_t(i)]);
        }
    }
    // 3. Gaps between interstitials, with the configured interval marked.
    std::vector<double> gaps;
    double interval = 20;
    for (const auto& s : sessions) {
        gaps.insert(gaps.end(), s.interstitialGaps.begin(), s.interstitialGaps.end());
        // A single line is drawn for all sessions, so the last record that carries an interval
        // decides where it stands; 20 is used when none does.
        if (s.metrics.contains("interval")) interval = s.metrics.value("interval", interval);
    }
    Bars gap{"Game seconds between consecutive interstitials", "seconds of game time", "gaps"};
    gap.color = "#7a5cc7";
    {
        // Bins of a fifth of the interval, so the interval falls on an edge between two bars:
        // any bar left of the line is a gap shorter than the interval.
        const double width = std::max(interval, 1.0) / 5;
        // Shows at least twice the interval, and more if needed to reach the 98th percentile, so
        // that a few very long gaps do not squeeze the rest together.
        const double wanted = std::max(interval * 2, gaps.empty() ? 0.0 : Quantile(gaps, 0.98));
        // With an interval of 20 and a 98th percentile of 90, the width is 4 and 90 / 4 = 22.5
        // rounds up to 23 bins, covering 92 s. The count is kept between 10 and 40.
        const int bins = std::clamp(int(std::ceil(wanted / width)), 10, 40);
        const double maxGap = width * bins;
        std::vector<double> counts(bins, 0);
        // Gaps beyond the range are counted in the last bar, so the bars still add up to the
        // number of gaps.
        for (double v : gaps) counts[std::min(bins - 1, int(v / width))] += 1;
        for (int i = 0; i < bins; ++i) {
            gap.labels.push_back(Num(width * i, 0));
            gap.values.push_back(counts[size_t(i)]);
        }
        // This has to be the range the bars cover, not the longest gap. In the example above 20 /
        // 92 equals 5 / 23, so the line falls exactly after the fifth bar.
        gap.xMax = maxGap;
        gap.markerX = interval;
        gap.markerLabel = "interval " + Num(interval, 0) + " s";
    }
    // 4. The level funnel: share of sessions that completed at least k levels.
    Bars funnel{"Level funnel: sessions that completed at least N levels", "levels completed in the session", "share of sessions"};
    funnel.color = "#e07a2e";
    {
        std::vector<double> done;
        for (const auto& [name, values] : cols)
            if (name == "levelsCompleted") done = values;
        const int maxDone = done.empty() ? 0 : int(*std::max_element(done.begin(), done.end()));
        // Begins at 0, where the share is 1 if there is any data, and stops at 40 to keep the
        // chart readable. For sessions with 0, 2, 2 and 5 levels, the bar for 2 is 3 / 4 = 0.75.
        for (int k = 0; k <= std::min(maxDone, 40); ++k) {
            double c = 0;
            for (double d : done) c += d >= k ? 1 : 0;
            funnel.labels.push_back(std::to_string(k));
            funnel.values.push_back(done.empty() ? 0 : c / double(done.size()));
        }
    }
    for (const Bars* b : {&ads, &rev, &gap, &funnel}) h << "<figure>" << Svg(*b) << "</figure>";

    h << "<h2>Per session</h2><table><tr><th>figure</th><th>mean</th><th>p10</th><th>median</th><th>p90</th><th>max</th></tr>";
    for (const auto& [name, d] : summary["perSession"].items())
        h << "<tr><td>" << Esc(name) << "</td><td>" << Num(d["mean"]) << "</td><td>" << Num(d["p10"]) << "</td><td>"
          << Num(d["median"]) << "</td><td>" << Num(d["p90"]) << "</td><td>" << Num(d["max"]) << "</td></tr>";
    h << "</table><h2>How sessions ended</h2><table><tr><th>exit</th><th>sessions</th></tr>";
    for (const auto& [k, v] : summary["exits"].items()) h << "<tr><td>" << Esc(k) << "</td><td>" << v.get<int>() << "</td></tr>";
    h << "</table><h2>Invariant violations</h2>";
    // The list of examples is empty exactly when there were no violations, since the limit of 100
    // only stops later ones from being added.
    if (summary["violations"]["examples"].empty()) {
        h << "<p class='ok'>None.</p>";
    } else {
        h << "<table><tr><th>session</th><th>invariant</th><th>game time</th><th>detail</th></tr>";
        for (const auto& v : summary["violations"]["examples"])
            h << "<tr><td>" << v["session"].get<int>() << "</td><td>" << Esc(v["invariant"].get<std::string>())
              << "</td><td>" << Num(v["t"].get<double>(), 2) << "</td><td style='text-align:left'>"
              << Esc(v["detail"].get<std::string>()) << "</td></tr>";
        h << "</table>";
    }
    h << "</body></html>\n";
    return h.str();
}

// Reads one JSON object per line. Blank lines are ignored; lines that do not parse or hold
// something other than an object are skipped and counted. A file that cannot be opened gives an
// empty list and a count of 0. The bad pointer may be null.
std::vector<SessionRecord> ReadSessions(const std::string& path, int* bad) {
    std::vector<SessionRecord> out;
    std::ifstream in(path);
    int badCount = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // The last argument turns exceptions off: a broken line yields a discarded value, which
        // the object check below rejects, so one bad line does not stop the reading.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) {
            ++badCount;
            continue;
        }
        out.push_back(SessionRecord::FromJson(j));
    }
    if (bad) *bad = badCount;
    return out;
}

// Writes the records, the summary and the report into dir, replacing earlier files of the same
// names. On failure it returns false with a message in error, and files written before that point
// stay in place.
bool WriteOutputs(const std::string& dir, const std::vector<SessionRecord>& sessions, const nlohmann::json& runInfo,
                  std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code only keeps this call from throwing; if the folder could not be made, writing
    // the sessions file below fails and is reported.
    fs::create_directories(dir, ec);
    // A sorted copy leaves the caller's list alone and makes the output independent of the order
    // in which sessions finished. It also means the limited example lists hold the sessions with
    // the lowest indices.
    std::vector<SessionRecord> sorted = sessions;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    {
        std::ofstream out(fs::path(dir) / "sessions.jsonl");
        for (const auto& s : sorted) out << s.ToJson().dump() << '\n';
        if (!out) {
            error = dir + "/sessions.jsonl: cannot be written";
            return false;
        }
    }
    const auto summary = Summarise(sorted, runInfo);
    std::ofstream(fs::path(dir) / "summary.json") << summary.dump(2) << '\n';
    std::ofstream html(fs::path(dir) / "report.html");
    // Uses the summary that was just written, so the page and summary.json show the same figures.
    html << ReportHtml(sorted, summary);
    if (!html) {
        error = dir + "/report.html: cannot be written";
        return false;
    }
    return true;
}

}  // namespace Sim
