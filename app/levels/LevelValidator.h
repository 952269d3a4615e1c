#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/levels/SafeArea.h"
#include "app/levels/SolvedStroke.h"
#include "app/levels/StrokeJudge.h"
#include "src/game/LevelFile.h"

namespace LevelTool {

// The verdict on one level: its faults (sentences without the "Level N: " prefix) and the
// winning stroke the solver found, if any.
struct LevelCheck {
    std::vector<std::string> faults;
    std::optional<SolvedStroke> stroke;
    bool ok() const { return faults.empty(); }
};

// Checks levels: the file reads; every node is on a segment and no two nodes sit on top of each
// other; the drawing is connected; it can be traced in one stroke under the tracer's rules (the
// solver finds a stroke and the judge confirms that it wins); every node and curve lies in the
// safe area; the hint walks every segment exactly once and can itself be traced (a stroke along
// it is found and, with a judge, confirmed).
class LevelValidator {
public:
    // Nodes closer than this look like one node to a player but are two to the tracer.
    static constexpr double kMinNodeDistance = 0.3;

    // `judge` may be null: the rules model judges then.
    explicit LevelValidator(StrokeJudge* judge = nullptr, SafeArea area = SafeArea::ForLevels());

    LevelCheck CheckText(const std::string& text) const;
    LevelCheck Check(const LevelDefinition& level) const;

    // Every level of a folder, and the set as a whole: one line per fault, "Level N: fault".
    std::vector<std::string> CheckDirectory(const std::string& dir, int* levelsChecked = nullptr) const;

    const SafeArea& area() const { return m_area; }

private:
    void CheckView(const LevelDefinition& level, std::vector<std::string>& faults) const;
    void CheckHint(const LevelDefinition& level, std::vector<std::string>& faults) const;

    StrokeJudge* m_judge;
    SafeArea m_area;
};

}  // namespace LevelTool
