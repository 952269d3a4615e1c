// The base drawing and the small authoring components that level content may carry.
#include "tests/game/LevelFixture.h"

#include "engine/render/LineRenderer.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineFollower.h"
#include "kits/splines/SplineRenderer.h"
#include "kits/splines/TubeGenerator.h"
#include "src/game/RouteSwitch.h"
#include "src/game/SplineDrawer.h"
#include "src/game/SplinePointDistributor.h"

using Engine::Vector3;

namespace {

// Each test builds its own small scene in front of the shared level fixture and lets whole frames
// run, so the components act through their normal per-frame life rather than by direct calls.
class LevelAuthoringTest : public Testing::LevelFixture {};

// The fifth segment has a via point, so the thickness and spline checks cover a curved segment as
// well as straight ones.
TEST_F(LevelAuthoringTest, EverySegmentGetsABaseLineSlightlyThinnerThanItsTube) {
    Load(R"({"nodes": [{"id": "a", "pos": [-2, 0]}, {"id": "b", "pos": [2, 0]}, {"id": "c", "pos": [0, 3]}, {"id": "d", "pos": [0, -3]}],
             "segments": [{"from": "a", "to": "b"}, {"from": "b", "to": "c"}, {"from": "c", "to": "a"},
                          {"from": "a", "to": "d"}, {"from": "d", "to": "b", "via": [[1.5, -2]]}]})");
    Engine::GameObject* shape = Engine::GameObject::FindByName("Shape");
    ASSERT_NE(shape, nullptr);
    // This has to stop the test on failure, because the loop below asks for children 0 to 4 by
    // index.
    ASSERT_EQ(shape->childCount(), 5);
    const Engine::Color base = GameManager::CurrentTheme().baseLineColor;
    for (int i = 0; i < 5; ++i) {
        auto* line = shape->GetChild(i)->GetComponent<Splines::SplineRenderer>();
        ASSERT_NE(line, nullptr);
        // Children are named by segment index, "0" to "4", and stand in the same order as the
        // tracer's path drawers, which lets child i be compared with Seg(i).
        EXPECT_EQ(shape->GetChild(i)->name, std::to_string(i));
        EXPECT_FLOAT_EQ(line->size(), Seg(i)->tubeGenerator->size() - 0.01f);
        // The base line renders the very spline object the segment is traced on, so both always
        // have the same shape.
        EXPECT_EQ(line->spline(), Seg(i)->spline);
        EXPECT_EQ(line->meshRenderer()->sharedMaterial()->color, base);
        // The theme colour is written into the line's material. Were the shared shapeBaseMaterial
        // used directly, colouring one line would colour every line made from it.
        EXPECT_NE(line->meshRenderer()->sharedMaterial(), tracer->shapeBaseMaterial) << "each line has its own copy";
    }
    // With a tube of 0.28 the base line comes out at 0.27, so the traced tube covers it fully.
    EXPECT_FLOAT_EQ(Seg(0)->tubeGenerator->size(), 0.28f);
}

// With two points both are ends and there is nothing between them to spread out, so the positions
// must come through exactly, not just nearly.
TEST_F(LevelAuthoringTest, PointDistributorOnTwoPointsKeepsTheEnds) {
    auto* go = Engine::GameObject::Create("Spline");
    auto* spline = go->AddComponent<Splines::SplineComputer>();
    std::vector<Splines::SplinePoint> pts{Splines::SplinePoint({-1, 0, 0}), Splines::SplinePoint({3, 2, 0})};
    spline->SetPoints(pts);
    auto* distributor = go->AddComponent<SplinePointDistributor>();
    distributor->splineComputer = spline;
    Frame();
    EXPECT_EQ(spline->GetPoint(0).position, Vector3(-1, 0, 0));
    EXPECT_EQ(spline->GetPoint(1).position, Vector3(3, 2, 0));

    // This distributor is deliberately left without a spline. It must report that as a logged
    // error and let the frame finish.
    auto* unset = Engine::GameObject::Create("Unset")->AddComponent<SplinePointDistributor>();
    (void)unset;
    Frame();
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "not assigned"));
}

// The node sits on the middle point, at x = 5 of 10, which is 50 % of the way. With a single
// connection there is no other spline to change to.
TEST_F(LevelAuthoringTest, RouteSwitchAtANodeWithOneConnectionStaysOnThatSpline) {
    auto* splineObject = Engine::GameObject::Create("Spline");
    auto* spline = splineObject->AddComponent<Splines::SplineComputer>();
    spline->SetType(Splines::SplineType::Linear);
    std::vector<Splines::SplinePoint> pts{Splines::SplinePoint({0, 0, 0}), Splines::SplinePoint({5, 0, 0}),
                                          Splines::SplinePoint({10, 0, 0})};
    spline->SetPoints(pts);
    auto* node = Engine::GameObject::Create("Node")->AddComponent<Splines::Node>();
    node->transform().SetPosition({5, 0, 0});
    // The 1 is the index of the spline point the node is tied to, here the middle one at x = 5.
    node->AddConnection(spline, 1);

    auto* mover = Engine::GameObject::Create("Mover");
    auto* follower = mover->AddComponent<Splines::SplineFollower>();
    follower->SetSpline(spline);
    follower->followSpeed = 3.0f;
    mover->AddComponent<RouteSwitch>();
    // Two seconds at 60 frames a second and speed 3 carry the follower about 6 of the 10 units, to
    // roughly 0.6. The bound of 0.55 lies between that and the node at 0.5.
    Frame(2 * 60);
    EXPECT_EQ(follower->spline(), spline);
    EXPECT_GT(follower->GetPercent(), 0.55) << "it went on past the node";
}

TEST_F(LevelAuthoringTest, SplineDrawerReleasedHalfWayParksThePencilBesideTheLine) {
    LevelScene::BuildCommon(SceneSettings::Parse("{}"));  // the camera the finger goes through
    auto* go = Engine::GameObject::Create("Drawing");
    auto* spline = go->AddComponent<Splines::SplineComputer>();
    spline->SetSampleRate(4);
    std::vector<Splines::SplinePoint> pts{Splines::SplinePoint({0, 0, 0}), Splines::SplinePoint({2, 0.5f, 0}),
                                          Splines::SplinePoint({4, 0, 0})};
    spline->SetPoints(pts);
    auto* pencil = Engine::GameObject::Create("Pencil");
    auto* line = Engine::GameObject::Create("Line")->AddComponent<Engine::LineRenderer>();
    auto* drawer = go->AddComponent<SplineDrawer>();
    drawer->pencil = pencil;
    drawer->lineRenderer = line;
    drawer->moveDuration = 0.1f;
    Frame();
    // The number of samples is read from the drawer instead of being assumed, and everything below
    // is measured against it. At least three are needed so that a hold of about one move leaves
    // the line unfinished.
    const size_t samples = drawer->splinePoints.size();
    ASSERT_GE(samples, 3u);
    // The pencil is drawn one unit right of and one below the point it marks. The same offset
    // applies at the start and when it is parked.
    EXPECT_EQ(pencil->transform().position(), drawer->splinePoints[0] + Vector3(1, -1, 0));

    finger.Press({0, 0}).Step(8);  // a little more than one move
    // currentPointIndex counts the samples already reached, so the last one reached is at index
    // reached - 1. It is read before the lift because the release handling works from this value.
    const int reached = drawer->currentPointIndex;  // as the release will see it
    // Ten frames are longer than one move of 0.1 s (6 frames), so the pencil has come to rest
    // before its position is compared.
    finger.Release().Step(10);
    EXPECT_GE(reached, 1);
    EXPECT_LT(drawer->currentPointIndex, int(samples));
    EXPECT_EQ(line->positionCount(), drawer->currentPointIndex) << "one line point per reached sample";
    const Vector3 parked = drawer->splinePoints[size_t(reached - 1)] + Vector3(1, -1, 0);
    EXPECT_LT(Vector3::Distance(pencil->transform().position(), parked), 1e-4f);

    // Hold until the end: then further touches draw nothing more.
    finger.Press({0, 0}).Step(int(samples) * 8);
    // Eight frames per sample exceed the six a move takes, so the hold above is long enough to
    // reach the last sample whatever their number.
    finger.Release().Step(10);
    EXPECT_EQ(drawer->currentPointIndex, int(samples));
    finger.Press({0, 0}).Step(20);
    // Twenty more frames of touch would be time for three moves, yet the point count stays at the
    // number of samples.
    EXPECT_EQ(line->positionCount(), int(samples));
}

}  // namespace
