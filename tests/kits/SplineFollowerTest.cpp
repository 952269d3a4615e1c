#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineFollower.h"
#include "tests/support/EngineTest.h"

using Engine::GameObject;
using Engine::Vector3;
using Splines::Direction;
using Splines::FollowMode;
using Splines::Node;
using Splines::NodeConnection;
using Splines::SplineComputer;
using Splines::SplineFollower;
using Splines::SplinePoint;
using Splines::SplineType;
using Splines::UpdateMethod;
using Splines::WrapMode;

namespace {

// Two straight splines sharing a junction:   A: (0,0) -> (1,0) -> (2,0)    B: (1,0) -> (1,3)
// Node `mid` joins A's point 1 and B's point 0; node `end` sits on A's point 2.
class SplineFollowerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        Testing::EngineTest::SetUp();
        a = MakeSpline("A", {{0, 0}, {1, 0}, {2, 0}});
        b = MakeSpline("B", {{1, 0}, {1, 3}});
        mid = GameObject::Create("mid")->AddComponent<Node>();
        mid->transform().localPosition = {1, 0, 0};
        end = GameObject::Create("end")->AddComponent<Node>();
        end->transform().localPosition = {2, 0, 0};
        mid->AddConnection(a, 1);
        mid->AddConnection(b, 0);
        end->AddConnection(a, 2);
        follower = GameObject::Create("marker")->AddComponent<SplineFollower>();
        follower->SetSpline(a);
        follower->onNode.Subscribe(this, &SplineFollowerTest::OnNode);
    }

    SplineComputer* MakeSpline(const char* name, std::vector<Vector3> pts) {
        auto* s = GameObject::Create(name)->AddComponent<SplineComputer>();
        s->SetType(SplineType::Linear);
        std::vector<SplinePoint> sp;
        for (const Vector3& p : pts) sp.emplace_back(p);
        s->SetPoints(sp);
        return s;
    }

    void OnNode(const std::vector<NodeConnection>& passed) {
        events.push_back(passed);
        eventFrames.push_back(rt().frameCount());
        if (handler) handler(passed);
    }

    SplineComputer *a = nullptr, *b = nullptr;
    Node *mid = nullptr, *end = nullptr;
    SplineFollower* follower = nullptr;
    std::vector<std::vector<NodeConnection>> events;
    std::vector<int64_t> eventFrames;
    std::function<void(const std::vector<NodeConnection>&)> handler;
};

TEST_F(SplineFollowerTest, UniformSpeedCoversDistanceInGameTime) {
    follower->followSpeed = 0.5f;  // units per second, A is 2 long
    Frame(61);                     // 60 frame steps of 1/60 s: one second
    EXPECT_NEAR(follower->GetPercent(), 0.25, 1e-9);
    EXPECT_NEAR(follower->transform().position().x, 0.5f, 1e-6);
    EXPECT_EQ(follower->result().percent, follower->GetPercent());

    follower->followMode = FollowMode::Percent;  // now fraction of the spline per second
    follower->SetSpline(b);
    follower->SetPercent(0);
    Frame(60);
    EXPECT_NEAR(follower->GetPercent(), 0.5, 1e-9);
    EXPECT_NEAR(follower->transform().position().y, 1.5f, 1e-5);
}

TEST_F(SplineFollowerTest, FixedStepTimingMovesOnTheFiftiethsOfASecond) {
    follower->updateMethod = UpdateMethod::FixedUpdate;
    follower->followMode = FollowMode::Percent;
    follower->followSpeed = 0.1f;
    Frame(61);  // one second of game time: 50 fixed steps
    EXPECT_NEAR(follower->GetPercent(), 0.1, 1e-6);
    rt().SetTimeScale(0);
    Frame(30);
    EXPECT_NEAR(follower->GetPercent(), 0.1, 1e-6);
}

TEST_F(SplineFollowerTest, PassingAJunctionRaisesItsConnections) {
    follower->followSpeed = 0.9f;  // reaches the node at x = 1 after 1.11 s, in frame 67
    Frame(60);
    EXPECT_TRUE(events.empty());
    Frame(10);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].size(), 1u);
    const NodeConnection& c = events[0][0];
    EXPECT_EQ(c.node.Get(), mid);
    EXPECT_EQ(c.pointIndex, 1);
    EXPECT_DOUBLE_EQ(c.percent, 0.5);
    EXPECT_EQ(eventFrames[0], 67);
    // The node tells which splines meet there.
    const auto& connections = c.node->GetConnections();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].spline.Get(), a);
    EXPECT_EQ(connections[1].spline.Get(), b);
    EXPECT_EQ(connections[1].pointIndex, 0);
    // Arriving at the far end reports that node once; standing there reports nothing more.
    Frame(120);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1][0].node.Get(), end);
    EXPECT_EQ(follower->GetPercent(), 1.0);
}

TEST_F(SplineFollowerTest, OneStepPassingTwoNodesReportsBothInOrder) {
    follower->followSpeed = 10.0f;
    follower->Advance(0.3);  // 3 units: past both nodes, stopping at the end
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].size(), 2u);
    EXPECT_EQ(events[0][0].node.Get(), mid);
    EXPECT_EQ(events[0][1].node.Get(), end);
    // Backwards from the end: leaving a node does not count, passing one does.
    events.clear();
    follower->direction = Direction::Backward;
    follower->Advance(0.15);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].size(), 1u);
    EXPECT_EQ(events[0][0].node.Get(), mid);
}

TEST_F(SplineFollowerTest, SetPercentHandlesJunctionsOnlyWhenAsked) {
    follower->SetPercent(0.9);
    follower->SetPercent(0.1, false, false);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(follower->transform().position().x, 0.2f, 1e-6);
    follower->SetPercent(0.7, false, true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0].node.Get(), mid);
    // Triggers fire only with checkTriggers.
    int crossings = 0;
    a->AddTrigger(0.8, Splines::TriggerType::Forward, [&](SplineFollower&) { ++crossings; });
    follower->SetPercent(0.9);
    EXPECT_EQ(crossings, 0);
    follower->SetPercent(0.7);
    follower->SetPercent(0.9, true);
    EXPECT_EQ(crossings, 1);
    follower->SetPercent(0.7, true);  // a forward trigger ignores backward crossings
    EXPECT_EQ(crossings, 1);
}

TEST_F(SplineFollowerTest, AHandlerCanSendTheFollowerOntoAnotherSpline) {
    // As a route switch does: at the junction, continue on B by the distance already run.
    handler = [&](const std::vector<NodeConnection>& passed) {
        if (passed.empty() || passed[0].node.Get() != mid) return;
        double past = a->CalculateLength(passed[0].percent, follower->GetPercent());
        follower->SetSpline(b);
        double start = double(0) / (b->pointCount() - 1);
        follower->RebuildImmediate();
        follower->SetPercent(b->Travel(start, past, follower->direction));
    };
    follower->followSpeed = 1.2f;
    Frame(120);  // two seconds: 2.4 units, of which 1.4 on B
    EXPECT_EQ(follower->spline(), b);
    EXPECT_NEAR(follower->transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(follower->transform().position().y, 119 / 60.0f * 1.2f - 1.0f, 1e-4);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SplineFollowerTest, WrapModesAtTheEnd) {
    follower->followSpeed = 1.0f;
    follower->wrapMode = WrapMode::Loop;
    mid->RemoveConnection(a, 1);
    Node* start = GameObject::Create("start")->AddComponent<Node>();
    start->AddConnection(a, 0);
    follower->SetPercent(0.9);
    follower->Advance(0.5);  // 0.2 to the end, 0.3 from the start
    EXPECT_NEAR(follower->GetPercent(), 0.15, 1e-12);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].size(), 2u);  // the end, then the start it jumped to
    EXPECT_EQ(events[0][0].node.Get(), end);
    EXPECT_EQ(events[0][1].node.Get(), start);

    follower->wrapMode = WrapMode::PingPong;
    follower->SetPercent(0.9);
    follower->Advance(0.5);
    EXPECT_NEAR(follower->GetPercent(), 0.85, 1e-12);
    EXPECT_EQ(follower->direction, Direction::Backward);

    follower->wrapMode = WrapMode::Default;
    follower->direction = Direction::Forward;
    follower->SetPercent(0.9);
    follower->Advance(5);
    EXPECT_EQ(follower->GetPercent(), 1.0);
}

TEST_F(SplineFollowerTest, FollowingOffOrWithoutASplineStandsStill) {
    follower->follow = false;
    Frame(30);
    EXPECT_EQ(follower->GetPercent(), 0.0);
    follower->follow = true;
    Engine::Object::Destroy(a->gameObject());
    Frame(30);  // the spline is gone: the follower stays, nothing dangles
    EXPECT_EQ(follower->spline(), nullptr);
    EXPECT_EQ(follower->GetPercent(), 0.0);
    // The node forgets the destroyed spline's connection.
    ASSERT_EQ(mid->GetConnections().size(), 1u);
    EXPECT_EQ(mid->GetConnections()[0].spline.Get(), b);
}

TEST_F(SplineFollowerTest, AFollowerFindsTheSplineOfItsParent) {
    auto* hint = GameObject::Create("hint");
    auto* spline = hint->AddComponent<SplineComputer>();
    auto* marker = GameObject::Create("marker", hint)->AddComponent<SplineFollower>();
    EXPECT_EQ(marker->spline(), spline);
}

TEST_F(SplineFollowerTest, NodesRefuseBadConnections) {
    EXPECT_FALSE(mid->AddConnection(a, 3));
    EXPECT_FALSE(mid->AddConnection(nullptr, 0));
    EXPECT_TRUE(mid->AddConnection(a, 1));  // already there: no duplicate
    EXPECT_EQ(mid->GetConnections().size(), 2u);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "has no point 3"));
    // Shrinking a spline drops the connections to points it no longer has.
    a->SetPoints(std::vector<SplinePoint>{SplinePoint({0, 0, 0}), SplinePoint({1, 0, 0})});
    EXPECT_TRUE(end->GetConnections().empty());
    EXPECT_EQ(a->GetNode(2), nullptr);
    EXPECT_EQ(a->GetNode(1), mid);
}

}  // namespace
