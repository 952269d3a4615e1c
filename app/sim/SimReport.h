#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/SessionAnalysis.h"

namespace Sim {

// Figures over all sessions of a run (summary.json) and the page that shows them
// (report.html: one self-contained file, charts drawn as SVG, opens in any browser).
nlohmann::ordered_json Summarise(const std::vector<SessionRecord>& sessions, const nlohmann::json& runInfo);
std::string ReportHtml(const std::vector<SessionRecord>& sessions, const nlohmann::ordered_json& summary);

// Reads sessions.jsonl; records that do not parse are skipped and counted in `bad`.
std::vector<SessionRecord> ReadSessions(const std::string& path, int* bad = nullptr);
// Writes sessions.jsonl, summary.json and report.html into `dir`.
bool WriteOutputs(const std::string& dir, const std::vector<SessionRecord>& sessions, const nlohmann::json& runInfo,
                  std::string& error);

// A bootstrap confidence interval of the mean of `values` (seeded, so a comparison is
// repeatable).
struct Interval {
    double mean = 0, low = 0, high = 0;
};
Interval BootstrapMean(const std::vector<double>& values, int resamples, uint64_t seed);
// Difference of means B − A with its interval.
Interval BootstrapDifference(const std::vector<double>& a, const std::vector<double>& b, int resamples, uint64_t seed);

// The per-session figures a comparison looks at, by name, in report order.
std::vector<std::pair<std::string, std::vector<double>>> MetricColumns(const std::vector<SessionRecord>& sessions);

}  // namespace Sim
