/*
 * Replays a stroke through the tracer model that the solver also uses and, on a loss, words the
 * reason from the final state: a blocked node if there is one, otherwise the count of completed
 * segments.
 */
#include "app/levels/RulesModelJudge.h"

#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeSolver.h"
#include "app/levels/TracerRules.h"

namespace LevelTool {

bool RulesModelJudge::Wins(const LevelDefinition& level, const std::vector<Engine::Vector2>& samples, std::string& why) {
    LevelGeometry geometry(level);
    TracerRules rules(geometry);
    TracerState s = StrokeSolver::Replay(rules, samples);
    // `why` is written only on a loss.
    if (s.won) return true;
    if (s.blockedNode >= 0)
        why = "the stroke runs into a dead end at node \"" + level.nodes[size_t(s.blockedNode)].id + "\"";
    else
        why = "the finger is lifted with " + std::to_string(s.permanentCount) + " of " +
              std::to_string(level.segments.size()) + " segments complete";
    return false;
}

}  // namespace LevelTool
