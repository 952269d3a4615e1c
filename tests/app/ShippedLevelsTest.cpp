// Every shipped level is won by the solver's stroke when the game's own tracer judges it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/levels/LevelDirectory.h"
#include "app/levels/LevelGeometry.h"
#include "app/levels/StrokeSolver.h"
#include "app/runner/GameTracerJudge.h"
#include "engine/log/Debug.h"

namespace {

TEST(ShippedLevelsTest, TheGamesTracerWinsEveryLevelWithTheSolversStroke) {
    Engine::Debug::SetEchoToStderr(false);
    const auto dir = std::filesystem::path(SW_ASSETS_DIR) / "Levels";
    int checked = 0;
    // Levels are numbered from 1 without gaps. The walk ends at the first number that has no file,
    // so a level placed after a gap would not be checked.
    for (int n = 1;; ++n) {
        const auto file = dir / ("Level " + std::to_string(n) + ".json");
        if (!std::filesystem::exists(file)) break;
        SCOPED_TRACE(file.filename().string());
        std::string text, error;
        ASSERT_TRUE(LevelTool::LevelDirectory::ReadFile(file.string(), text));
        auto level = LevelFile::Parse(text, error);
        ASSERT_TRUE(level) << error;
        LevelTool::LevelGeometry geometry(*level);
        LevelTool::StrokeSolver solver(geometry);
        auto result = solver.Solve();
        // This must be an assertion that stops the test, because the stroke is dereferenced when
        // its samples go to the judge.
        ASSERT_TRUE(result.stroke) << result.failure;
        GameTracerJudge judge;
        std::string why;
        EXPECT_TRUE(judge.Wins(*level, result.stroke->samples, why)) << why;
        ++checked;
    }
    // Without this floor, a wrong or empty asset folder would end the loop at once and pass with
    // nothing checked.
    EXPECT_GE(checked, 60);
}

}  // namespace
