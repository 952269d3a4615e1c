// The tracing rules, met the way a player meets them: strokes through the headless engine.
#include "tests/game/LevelFixture.h"

#include "kits/splines/Node.h"
#include "kits/splines/TubeGenerator.h"
#include "src/game/GameManager.h"

using Engine::Vector3;

namespace {

class LineTracerTest : public Testing::LevelFixture {};

// Two arms of 3 units meeting at a right angle in b. With the default threshold of 80 %, each
// becomes permanent 2.4 units from where it is entered.
const char* kTracerAngle = R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [0, 0]}, {"id": "c", "pos": [0, 3]}],
                         "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}]})";

TEST_F(LineTracerTest, AStrokeAlongTheDrawingWins) {
    Load(kTracerAngle);
    auto pts = Line({-3, 0}, {0, 0}, 30);
    auto up = Line({0, 0}, {0, 3}, 30);
    // Skips the first point of the second line, as the corner already ends the first one.
    pts.insert(pts.end(), up.begin() + 1, up.end());
    // The last argument keeps the finger down after the stroke, so the win is seen before any
    // lift.
    finger.Stroke(pts, 6.0f, false);
    // The win is announced 12 frames after the last segment is complete. Thirteen frames are sure
    // to include it.
    Frame(13);
    EXPECT_TRUE(tracer->isGameComplete);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("failed"), 0);
    finger.Release().Step(2);
    EXPECT_EQ(Count("failed"), 0) << "a won level ignores the lift";
}

TEST_F(LineTracerTest, ATapFails) {
    Load(kTracerAngle);
    finger.Tap({-2, 0});
    Frame();
    EXPECT_EQ(Count("failed"), 1);
    EXPECT_EQ(Count("hintHide"), 1) << "the touch hides a hint";
    // The failure leaves tracing allowed, so the player can begin again without reloading the
    // level.
    EXPECT_TRUE(tracer->canTrace);
    EXPECT_FALSE(tracer->isDrawing);
    EXPECT_TRUE(tracer->visitedSplines.empty());
}

TEST_F(LineTracerTest, TheFirstSegmentIsEnteredFromTheNodeOnTheFingersSide) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}],
             "segments": [{"from": "a", "to": "b"}]})");
    struct Case {
        float x;
        bool fromEnd;
    } cases[] = {{1.0f, true}, {-1.0f, false}, {0.0f, false} /* exactly the middle: from the start */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The press is half a unit above the line: a stroke may start beside the drawing and still
        // pick the nearest segment.
        finger.Press({c.x, 0.5f}).Step();
        EXPECT_EQ(tracer->traceFromEnd, c.fromEnd);
        EXPECT_EQ(tracer->startingNode, c.fromEnd ? Seg(0)->endNode.Get() : Seg(0)->startNode.Get());
        // Lifting ends the stroke, so the next case enters the segment afresh.
        finger.Release().Step();
    }
}

TEST_F(LineTracerTest, EqualDistancesTakeTheEarlierSegment) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 1]}, {"id": "b", "pos": [2, 1]}, {"id": "c", "pos": [-2, -1]}, {"id": "d", "pos": [2, -1]}],
             "segments": [{"from": "c", "to": "d"}, {"from": "a", "to": "b"}, {"from": "b", "to": "d"}]})");
    // The origin is one unit from both segment 0 (y = -1) and segment 1 (y = 1), and two from
    // segment 2. The tie goes to the one listed first in the file.
    finger.Press({0, 0}).Step();
    EXPECT_EQ(tracer->currentPathDrawer, Seg(0));
}

TEST_F(LineTracerTest, PastSixtyPercentTheStrokeMovesIntoTheNearerConnectedSegment) {
    // Segment 0 runs along the x axis; segment 1 leaves its end and comes back over the
    // finger's column, so moving the finger up at x makes segment 1 the nearest.
    struct Case {
        float x;  // 0.9 is 65 % of segment 0, 0.3 is 55 %
        bool switches;
    } cases[] = {{0.9f, true}, {0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Both cases share one test body, so the runtime, the recorded raises and the finger are
        // all renewed by hand. Otherwise the counts and the held press of the first case would run
        // on into the second.
        Engine::Runtime::Reset();
        raises.clear();
        Load(std::string(R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [3, 0]}, {"id": "c", "pos": [)") +
             std::to_string(c.x) + R"(, 1.7]}], "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}]})");
        finger = Engine::InputSimulator();
        finger.Press({-2.9f, 0}).Step();
        finger.DragAlong(Line({-2.9f, 0}, {c.x, 0}, 20), 6.0f);
        // At the top the finger is 1.5 above segment 0 and less than 0.2 from segment 1 in both
        // cases. Only the percentage reached on segment 0 decides whether the stroke moves over.
        finger.DragAlong(Line({c.x, 0}, {c.x, 1.5f}, 15), 3.0f);
        if (c.switches) {
            EXPECT_EQ(tracer->currentPathDrawer, Seg(1));
            // Only 65 % was traced, below the 80 % at which a segment completes by itself. Moving
            // on from it is what completes it here.
            EXPECT_TRUE(Seg(0)->isPermanent) << "the segment left behind is completed at once";
            EXPECT_FALSE(tracer->traceFromEnd);
            EXPECT_EQ(tracer->startingNode, Seg(1)->startNode.Get()) << "continues from the shared node";
        } else {
            EXPECT_EQ(tracer->currentPathDrawer, Seg(0));
            EXPECT_FALSE(Seg(0)->isPermanent);
        }
        EXPECT_EQ(Count("failed"), 0);
    }
}

TEST_F(LineTracerTest, GoingBackIntoASegmentAtTheStartingNodeRestartsThereEvenFromAPermanentOne) {
    // Two arms from a: segment 0 to the right, segment 1 just above it; segments 2 and 3 go
    // on from b and d, so neither is a dead end.
    Load(R"({"nodes": [{"id": "a", "pos": [0, 0]}, {"id": "b", "pos": [3, 0]}, {"id": "d", "pos": [2.4, 0.45]},
                       {"id": "e", "pos": [3, -3]}, {"id": "f", "pos": [-3, 4]}],
             "segments": [{"from": "a", "to": "b"}, {"from": "a", "to": "d"}, {"from": "b", "to": "e"}, {"from": "d", "to": "f"}]})");
    finger.Press({0.2f, 0}).Step();
    // These two must hold first: the restart below depends on the stroke having begun on segment 0
    // and from node a.
    ASSERT_EQ(tracer->currentPathDrawer, Seg(0));
    ASSERT_EQ(tracer->startingNode, Seg(0)->startNode.Get());
    // At the threshold segment 0 becomes permanent; the nearest untraced segment now leaves
    // from the starting node, so the next step restarts on it and clears segment 0.
    finger.DragAlong(Line({0.2f, 0}, {2.5f, 0}, 23), 6.0f);  // permanent at 2.5 (80 % is 2.4)
    // The drag's last point is the first one beyond 2.4, so segment 0 becomes permanent only
    // there. One more step is needed for the tracer to choose again.
    finger.Step();
    EXPECT_EQ(tracer->currentPathDrawer, Seg(1));
    EXPECT_FALSE(Seg(0)->isPermanent);
    // An end clip of 0 means nothing of the segment is drawn, so the old trace is gone from the
    // screen as well as from the state.
    EXPECT_EQ(Seg(0)->tubeGenerator->clipTo(), 0.0);
    EXPECT_EQ(tracer->startingNode, Seg(1)->startNode.Get());
    EXPECT_FALSE(tracer->traceFromEnd);
}

TEST_F(LineTracerTest, ADeadEndFailsOnceWhileTheFingerIsDown) {
    // a - b, then two branches from b: c and d. Taking b-c first strands b-d.
    Load(R"({"nodes": [{"id": "a", "pos": [-3, 0]}, {"id": "b", "pos": [0, 0]}, {"id": "c", "pos": [0, 3]}, {"id": "d", "pos": [3, 0]}],
             "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "b", "to": "d"}]})");
    auto pts = Line({-3, 0}, {0, 0}, 30);
    auto up = Line({0, 0}, {0, 2.7f}, 27);
    pts.insert(pts.end(), up.begin() + 1, up.end());
    // The stroke ends at 2.7 of 3 on b-c, or 90 %, which makes that segment permanent. No untraced
    // segment leaves c while b-d is still open, so the level is lost there.
    finger.Stroke(pts, 6.0f, false);
    EXPECT_EQ(Count("failed"), 1);
    // Drawing has stopped but the drag goes on, because the finger is still down. The failed flag
    // is what keeps the later lift from counting as another failure.
    EXPECT_FALSE(tracer->isDrawing);
    EXPECT_TRUE(tracer->isDragging);
    EXPECT_TRUE(tracer->isFailedAlready);
    finger.DragAlong(Line({0, 2.7f}, {0, 3}, 3), 6.0f);
    finger.Release().Step(2);
    EXPECT_EQ(Count("failed"), 1) << "the lift does not fail a second time";
}

TEST_F(LineTracerTest, TheLastSegmentWinsEvenIntoADeadEnd) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}], "segments": [{"from": "a", "to": "b"}]})");
    // Reaches 3.6 of 4 units, 90 %. Node b leads nowhere further, but no segment is left to trace,
    // so the win takes precedence over the dead end.
    finger.Stroke(Line({-2, 0}, {1.6f, 0}, 30), 6.0f, false);
    Frame(13);
    EXPECT_EQ(Count("complete"), 1);
    EXPECT_EQ(Count("failed"), 0);
}

TEST_F(LineTracerTest, InputWhileADialogIsOpenIsIgnoredTheLiftIncluded) {
    Load(kTracerAngle);
    // First half: the dialog is open before the touch, so the press starts no drag and leaves the
    // hint showing.
    AppConstants::IsDialogueOpened = true;
    finger.Press({-2, 0}).Step();
    EXPECT_FALSE(tracer->isDragging);
    EXPECT_EQ(Count("hintHide"), 0);
    finger.Release().Step();
    AppConstants::IsDialogueOpened = false;

    // Second half: the stroke has begun and the dialog opens in the middle of it.
    finger.Press({-2, 0}).Step();
    ASSERT_TRUE(tracer->isDragging);
    AppConstants::IsDialogueOpened = true;
    finger.MoveTo({-1, 0}).Step();
    EXPECT_LT(Seg(0)->drawnPercent, 0.5) << "no tracing while the dialog is open";
    finger.Release().Step(2);
    EXPECT_EQ(Count("failed"), 0);
    // The lift itself was ignored, so the tracer still counts as dragging and no failure is
    // raised.
    EXPECT_TRUE(tracer->isDragging);
}

// ------------------------------------------------------------------- outcome timing

TEST_F(LineTracerTest, CompleteIsRaisedExactlyAFifthOfASecondAfterTheLastSegmentBecamePermanent) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}], "segments": [{"from": "a", "to": "b"}]})");
    finger.Press({-2, 0}).Step();
    int64_t permanentFrame = -1;
    // The finger moves 0.1 units in each frame, so the exact frame of completion can be noted.
    // Forty steps cover the whole 4 units; the 80 % mark is at x = 1.2, about step 32.
    for (int i = 1; i <= 40 && permanentFrame < 0; ++i) {
        finger.MoveTo({-2.0f + 0.1f * float(i), 0}).Step();
        if (Seg(0)->isPermanent) permanentFrame = Engine::Time::frameCount();
    }
    ASSERT_GE(permanentFrame, 0);
    auto* effect = GameManager::Instance->levelTransitionEffect.Get();
    // At 60 frames a second a fifth of a second is 12 frames. Eleven pass without the event, then
    // the single frame below brings it.
    Frame(11);
    EXPECT_EQ(Count("complete"), 0) << "never at once";
    EXPECT_EQ(effect->playCount(), 0);
    Frame();
    EXPECT_EQ(FrameOf("complete"), permanentFrame + 12);
    EXPECT_EQ(effect->playCount(), 1) << "the effect starts in the frame of the event";
    EXPECT_TRUE(tracer->isGameComplete);
}

TEST_F(LineTracerTest, AfterAFailureTheDrawingResetsAFifthOfASecondLaterEvenUnderANewStroke) {
    Load(kTracerAngle);
    // Trace segment 0 to permanence, then lift: failure.
    finger.Stroke(Line({-3, 0}, {-0.3f, 0}, 27), 6.0f, false);
    ASSERT_TRUE(Seg(0)->isPermanent);
    finger.Release().Step();
    ASSERT_EQ(Count("failed"), 1);
    const int64_t failFrame = FrameOf("failed");
    // A new stroke at once, inside the 0.2 s: it may begin straight away.
    finger.Press({-3, 0}).Step();
    EXPECT_TRUE(tracer->isDragging);
    // Much faster than the first stroke, so the segment is permanent again before the 12 frames
    // since the failure are over.
    finger.DragAlong(Line({-3, 0}, {-0.3f, 0}, 5), 30.0f);
    EXPECT_TRUE(Seg(0)->isPermanent);
    while (Engine::Time::frameCount() < failFrame + 12) Frame();
    // The pending reset is not called off by the new stroke, so it also wipes what that stroke has
    // drawn in the meantime.
    EXPECT_FALSE(Seg(0)->isPermanent) << "the failure's last step resets every segment";
    finger.MoveTo({-0.2f, 0}).Step();
    // At x = -0.2 the finger is at about 93 %. The stroke survived the reset, and the drawn part
    // follows the finger's position rather than what was drawn before.
    EXPECT_GT(Seg(0)->tubeGenerator->clipTo(), 0.5) << "the next trace step draws the current segment again";
}

// ------------------------------------------------------------------- path segments

TEST_F(LineTracerTest, ThresholdsInBothDirectionsAndPermanence) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}], "segments": [{"from": "a", "to": "b"}]})");
    PathDrawer* s = Seg(0);
    auto* tube = s->tubeGenerator;
    // Percentages are measured from the segment's start in both directions. From the start, 0 to p
    // is drawn and 80 % completes it. From the end, p to 1 is drawn, so completion comes at 20 %
    // or less: 0.21 leaves it open and 0.19 completes it. A completed segment shows its full
    // length, with drawnPercent at 1 or 0 by direction.
    struct Case {
        double percent;
        bool fromEnd;
        bool permanent;
        double clipFrom, clipTo, drawn;
    } cases[] = {
        {0.79, false, false, 0.0, 0.79, 0.79},
        {0.81, false, true, 0.0, 1.0, 1.0},
        {0.21, true, false, 0.21, 1.0, 0.21},
        {0.19, true, true, 0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // Permanence ignores later drawing, so without this reset a completed case would spoil the
        // next one.
        s->ResetDrawing();
        EXPECT_EQ(tube->clipFrom(), 0.0);
        EXPECT_EQ(tube->clipTo(), 0.0);
        s->DrawLine(c.percent, c.fromEnd);
        EXPECT_EQ(s->isPermanent, c.permanent);
        EXPECT_DOUBLE_EQ(tube->clipFrom(), c.clipFrom);
        EXPECT_DOUBLE_EQ(tube->clipTo(), c.clipTo);
        EXPECT_DOUBLE_EQ(s->drawnPercent, c.drawn);
        // Once permanent, nothing changes any more.
        s->DrawLine(0.5, !c.fromEnd);
        // Open segments are left out, since the second call has rightly redrawn them.
        if (c.permanent) {
            EXPECT_DOUBLE_EQ(tube->clipTo(), 1.0);
        }
    }
    s->ResetDrawing();
    s->DrawLine(0.6, false);
    s->DrawLine(0.3, false);
    EXPECT_DOUBLE_EQ(tube->clipTo(), 0.3) << "moving back shrinks the drawn part";

    s->DrawLine(0.9, false);
    EXPECT_FALSE(s->IsConnectedTo(s->startNode.Get())) << "a permanent segment is no candidate";
    Engine::GameObject* stranger = Engine::GameObject::Create("Stranger");
    auto* foreign = stranger->AddComponent<Splines::Node>();
    // A node that is not an end of the segment gives null and a warning, so callers have to be
    // ready for null.
    EXPECT_EQ(s->GetOtherNode(foreign), nullptr);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, "The provided node is not part of this spline."));
    // The list holds the segment itself, so code that walks the connected segments will meet the
    // one it started from.
    EXPECT_EQ(s->myConnectedSplines, std::vector<PathDrawer*>{s}) << "a lone segment is connected only to itself";
}

}  // namespace
