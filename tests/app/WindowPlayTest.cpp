// The real program in a real window under Xvfb: a winning stroke on level 1 made with real
// mouse events (xdotool) wins, and the window's picture shows the drawing in the success
// colour. Skipped where Xvfb or xdotool are missing.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenes/SceneSettings.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string SlurpFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class WindowPlayTest : public ::testing::Test {};

TEST_F(WindowPlayTest, AWinningMouseStrokeOnLevelOneWins) {
#ifdef SW_SANITIZED
    GTEST_SKIP() << "under Xvfb the sanitizers report leaks inside system libraries";
#endif
    if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    const std::filesystem::path bin = std::filesystem::path(SW_BIN_DIR);
    const std::filesystem::path level = std::filesystem::path(SW_ASSETS_DIR) / "Levels" / "Level 1.json";
    if (!std::filesystem::exists(level)) GTEST_SKIP() << "no level 1";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sw-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    // A returning player: no first-launch tutorial over the level.
    Engine::PlayerPrefs::Open((dir / "data" / "settings.db").string());
    Engine::PlayerPrefs::SetInt("FTUE", 1);
    Engine::PlayerPrefs::Close();
    // ... who answered the consent form in an earlier run.
    std::ofstream(dir / "services.json") << R"({"consent": {"region": "EEA", "stored": "consent"}})";

    // The winning stroke, as replay lines in world units.
    const std::string solve = "'" + (bin / "strokewise-levels").string() + "' solve 1 --replay > '" + (dir / "stroke.jsonl").string() + "'";
    ASSERT_EQ(std::system(solve.c_str()), 0);

    // World to window pixels: 540 x 960, orthographic size 9.66 at that aspect, y down.
    std::ofstream script(dir / "play.sh");
    script << "set -u\nunset SDL_VIDEODRIVER SDL_AUDIODRIVER\n"
           << "'" << (bin / "strokewise").string() << "' --data-dir '" << (dir / "data").string() << "' --services '" << (dir / "services.json").string() << "' --events-out '"
           << (dir / "events.jsonl").string() << "' --screenshot '" << (dir / "shot.png").string()
           << "' > '" << (dir / "game.log").string() << "' 2>&1 &\n"
           << "pid=$!\n"
           << "wid=$(timeout 20 xdotool search --sync --onlyvisible --name Strokewise | head -1)\n"
           << "[ -n \"$wid\" ] || { kill $pid; exit 3; }\n"
           << "sleep 7\n"  // the loading bar, then the Gameplay scene
           << "scale=$(awk 'BEGIN{print 960/(2*9.66)}')\n"
           << "first=1\n"
           << "while read -r line; do\n"
           << "  x=$(echo \"$line\" | sed -E 's/.*\"x\": *([-0-9.e]+).*/\\1/'); y=$(echo \"$line\" | sed -E 's/.*\"y\": *([-0-9.e]+).*/\\1/')\n"
           << "  px=$(awk -v x=$x -v s=$scale 'BEGIN{printf \"%d\", 270 + x*s}'); py=$(awk -v y=$y -v s=$scale 'BEGIN{printf \"%d\", 480 - y*s}')\n"
           << "  case \"$line\" in\n"
           << "    *'\"down\"'*) xdotool mousemove --window $wid $px $py mousedown 1 ;;\n"
           << "    *'\"up\"'*) xdotool mousemove --window $wid $px $py mouseup 1 ;;\n"
           << "    *) xdotool mousemove --window $wid $px $py; sleep 0.016 ;;\n"
           << "  esac\n"
           << "done < '" << (dir / "stroke.jsonl").string() << "'\n"
           << "sleep 2\n"
           << "xdotool key --window $wid Escape\n"  // the back key: the game reports it and quits
           << "wait $pid\n";
    script.close();
    const std::string run = "xvfb-run -a -s '-screen 0 1080x1920x24' bash '" + (dir / "play.sh").string() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0) << SlurpFile(dir / "game.log");

    const std::string events = SlurpFile(dir / "events.jsonl");
    EXPECT_NE(events.find("OnLevelCompleteEvent"), std::string::npos) << events << SlurpFile(dir / "game.log");
    EXPECT_EQ(events.find("OnLevelFailedEvent"), std::string::npos) << events;

    SDL_Surface* shot = IMG_Load((dir / "shot.png").string().c_str());
    ASSERT_NE(shot, nullptr) << "no screenshot";
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // The success presentation dims the level, so the drawing shows the success colour's hue
    // rather than its exact value: count pixels of that hue (green dominating red and blue).
    const Engine::Color success = SceneSettings::Load().dayTheme.successLineColor;
    ASSERT_GT(success.g, success.r);
    ASSERT_GT(success.g, success.b);
    int near = 0;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            if (p[1] > 60 && p[1] > p[0] * 1.5 && p[1] > p[2] * 1.4) ++near;
        }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    EXPECT_GT(near, 500) << "the traced drawing is in the success colour";
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
