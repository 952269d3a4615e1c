#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

// What one session did and whether it kept the pacing guarantees, read back from the files
// it left in its data folder: the ad networks' journals, the player's trace and the game's
// state at the end. The checks read only these files, so they judge the game as the studio
// would from a device's logs.
struct Violation {
    std::string invariant;  // "cooldown", "interval", "appopen_delay", "reward", "banner_resume", "progress"
    double t = 0;           // game time of the offending event
    std::string detail;
};

struct SessionRecord {
    int index = -1;
    std::string exit = "ok";  // ok, crash:<signal>, error:<code>, sanitizer, timeout, missing
    nlohmann::ordered_json metrics = nlohmann::ordered_json::object();
    std::vector<Violation> violations;
    std::vector<double> interstitialGaps;  // game seconds between consecutive interstitials
    nlohmann::ordered_json ToJson() const;
    static SessionRecord FromJson(const nlohmann::json& j);
};

// `folder`: the session's data folder; `exit`: how its process ended (set by the runner).
SessionRecord AnalyseSession(const std::string& folder, int index, const std::string& exit);

// The formats the journals name, in report order.
const std::vector<std::string>& FullScreenFormats();
const std::vector<std::string>& AllFormats();

}  // namespace Sim
