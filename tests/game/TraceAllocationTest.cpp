// A stroke's frames allocate nothing once warm: the trace step, input, pointer events and
// the rest of the frame reuse what they have.
#include "tests/game/LevelFixture.h"
#include "tests/support/AllocCounter.h"

#include <cmath>

namespace {

class TraceAllocationTest : public Testing::LevelFixture {};

TEST_F(TraceAllocationTest, SixHundredFramesOfAStrokeAllocateNothing) {
    // A comb: a long spine with twelve teeth, curved and straight.
    std::string nodes = R"({"id": "s0", "pos": [-4, 0]}, {"id": "s1", "pos": [4, 0]})";
    std::string segments = R"({"from": "s0", "to": "s1", "via": [[0, 0.3]]})";
    for (int i = 0; i < 12; ++i) {
        const float x = -3.5f + 0.6f * float(i);
        nodes += R"(, {"id": "t)" + std::to_string(i) + R"(", "pos": [)" + std::to_string(x) + ", 4]}";
        segments += R"(, {"from": "s0", "to": "t)" + std::to_string(i) + R"(", "via": [[)" + std::to_string(x) + ", 2]]}";
    }
    Load("{\"nodes\": [" + nodes + "], \"segments\": [" + segments + "]}");

    // The finger sweeps to and fro along the spine between 10 % and 55 %: every frame
    // projects onto every segment, none is completed.
    auto at = [](int frame) {
        const float phase = 0.5f - 0.5f * std::cos(float(frame) * 0.05f);
        return Engine::Vector3(-4.0f + 8.0f * (0.1f + 0.45f * phase), 0.25f, 0);
    };
    finger.Press(at(0)).Step();
    for (int f = 1; f <= 60; ++f) finger.MoveTo(at(f)).Step();
    ASSERT_TRUE(tracer->isDragging);

    Testing::AllocCounter counter;
    for (int f = 61; f <= 660; ++f) finger.MoveTo(at(f)).Step();
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_TRUE(tracer->isDrawing) << "the stroke was still going";
    EXPECT_EQ(Count("failed"), 0);
}

}  // namespace
