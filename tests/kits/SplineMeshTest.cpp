/*
 * Checks the triangle meshes that tube and line generators draw along a spline: their extent,
 * covered area, clipping, rebuilding and sharing of the object's renderer. A fixture builds a
 * straight path with a tube and runs one frame, so most tests start from a mesh that already
 * exists. Geometry is judged through the mesh's index range, which is what clipping moves, so
 * vertices outside the drawn part do not count. Clip changes on a built mesh are read back at
 * once, while new points or sizes are read only after another frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineRenderer.h"
#include "kits/splines/TubeGenerator.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineTest.h"

using Engine::GameObject;
using Engine::Mesh;
using Engine::Vector3;
using Splines::SplineComputer;
using Splines::SplinePoint;
using Splines::SplineRenderer;
using Splines::TubeGenerator;

namespace {

struct Box {
    // The limits start inverted, so the first vertex replaces both; with nothing drawn they stay
    // inverted and only the empty flag is meaningful.
    Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    bool empty = true;
};

// Bounds of the vertices that the drawn triangles use.
Box VisibleBounds(const Mesh& m) {
    Box b;
    for (int i = m.indexStart(); i < m.indexStart() + m.indexCount(); ++i) {
        const Vector3& v = m.vertices()[m.triangles()[size_t(i)]];
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
        b.empty = false;
    }
    return b;
}

// Area covered in the xy plane by the drawn triangles of a flat mesh.
double VisibleArea(const Mesh& m) {
    double area = 0;
    for (int i = m.indexStart(); i + 2 < m.indexStart() + m.indexCount(); i += 3) {
        const Vector3& a = m.vertices()[m.triangles()[size_t(i)]];
        const Vector3& b = m.vertices()[m.triangles()[size_t(i) + 1]];
        const Vector3& c = m.vertices()[m.triangles()[size_t(i) + 2]];
        // Half the cross product of two edges is the triangle's area. The absolute value makes
        // winding irrelevant, but overlapping triangles would be counted twice, so the sum equals
        // the covered area only if the mesh does not overlap itself.
        area += 0.5 * std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y));
    }
    return area;
}

class SplineMeshTest : public Testing::EngineTest {
protected:
    // A straight path 10 long along x, as a level segment carries it: spline, tube, renderer.
    void SetUp() override {
        Testing::EngineTest::SetUp();
        path = GameObject::Create("segment");
        spline = path->AddComponent<SplineComputer>();
        spline->SetPoints(std::vector<SplinePoint>{SplinePoint({0, 0, 0}), SplinePoint({10, 0, 0})});
        tube = path->AddComponent<TubeGenerator>();
        tube->SetSize(0.28f);
        // The generator builds during a frame, not when it is added; without this step the tests
        // would read a mesh that is not built yet.
        Frame();
    }

    // Expects a tube along x whose round caps reach one radius beyond the clipped stretch. For the
    // range 0.2 to 0.5 and radius 0.14, x must run from 1.86 to 5.14.
    void ExpectSpan(const Mesh& m, float from, float to, float radius) {
        Box b = VisibleBounds(m);
        ASSERT_FALSE(b.empty);
        EXPECT_NEAR(b.min.x, from - radius, 1e-4);
        EXPECT_NEAR(b.max.x, to + radius, 1e-4);
        EXPECT_NEAR(b.min.y, -radius, 1e-4);
        EXPECT_NEAR(b.max.y, radius, 1e-4);
    }

    GameObject* path = nullptr;
    SplineComputer* spline = nullptr;
    TubeGenerator* tube = nullptr;
};

TEST_F(SplineMeshTest, TheTubeSharesItsMeshWithTheObjectsRenderer) {
    ASSERT_NE(tube->meshRenderer(), nullptr);
    EXPECT_EQ(tube->meshRenderer(), path->GetComponent<Engine::MeshRenderer>());
    EXPECT_EQ(tube->meshRenderer()->mesh, tube->mesh());
    EXPECT_TRUE(tube->built());
    // Inside a prefab build, before any Awake, the renderer is there to be given a material.
    rt().BeginBuild();
    auto* line = GameObject::Create("base line")->AddComponent<SplineRenderer>();
    ASSERT_NE(line->meshRenderer(), nullptr);
    line->meshRenderer()->material()->color = Engine::Color::Red();
    rt().EndBuild();
    EXPECT_EQ(line->meshRenderer()->mesh, line->mesh());
    EXPECT_EQ(line->gameObject()->GetComponents<Engine::MeshRenderer>().size(), 1u);
}

TEST_F(SplineMeshTest, ClipRangeDecidesWhatTheTubeShows) {
    // The reference is taken once and stays valid, because clipping changes this mesh instead of
    // replacing it.
    const Mesh& m = *tube->mesh();
    const float r = 0.14f;
    tube->SetClipRange(0, 0);
    EXPECT_EQ(m.indexCount(), 0);
    tube->SetClipRange(0, 1);  // the whole tube with its round caps
    ExpectSpan(m, 0, 10, r);
    struct Case {
        double from, to;
    };
    // The last range is only 0.01 long, far less than the radius, yet both caps must keep their
    // full reach: x from 9.85 to 10.14.
    for (Case c : {Case{0.2, 0.5}, Case{0.0, 0.79}, Case{0.21, 1.0}, Case{0.42, 0.47}, Case{0.999, 1.0}}) {
        SCOPED_TRACE(c.from);
        tube->SetClipRange(c.from, c.to);
        ExpectSpan(m, float(c.from * 10), float(c.to * 10), r);
    }
    tube->SetClipRange(0.6, 0.3);  // an empty range shows nothing
    EXPECT_EQ(m.indexCount(), 0);
    tube->SetClipRange(0.5, 0.5);
    EXPECT_EQ(m.indexCount(), 0);
}

TEST_F(SplineMeshTest, ReclippingAllocatesNothingAndLeavesTheBuiltMeshIntact) {
    Mesh& m = *tube->mesh();
    tube->SetClipRange(0, 1);
    // Copies for comparing contents; the raw pointers below show in addition that the storage was
    // not reallocated.
    const std::vector<Vector3> whole = m.vertices();
    const std::vector<uint32_t> indices = m.triangles();
    const uint32_t* indexStorage = m.triangles().data();
    const Vector3* vertexStorage = m.vertices().data();
    tube->SetClipRange(0.3, 0.4);  // warm up

    Testing::AllocCounter counter;
    for (int i = 0; i < 200; ++i) {
        // Mixes ranges from the start, to the end, in the middle, empty and overlong. At i = 11
        // both ends are 11/37, so nothing is drawn; at i = 43 the range is 0.162 to 1.162, whose
        // end lies past the spline and is clamped.
        double a = (i % 37) / 37.0, b = a + (i % 11) / 10.0;
        tube->SetClipRange(i % 2 ? a : 0.0, i % 3 ? b : 1.0);
    }
    EXPECT_EQ(counter.Allocations(), 0u);

    EXPECT_EQ(m.triangles(), indices);  // only the draw range moved
    EXPECT_EQ(m.triangles().data(), indexStorage);
    EXPECT_EQ(m.vertices().data(), vertexStorage);
    tube->SetClipRange(0, 1);
    // Clipping moves vertices to shape the cut ends, so the full range must restore them exactly,
    // not just within a tolerance.
    EXPECT_EQ(m.vertices(), whole);  // every ring a clip reshaped is back in place
}

TEST_F(SplineMeshTest, ClipSetBeforeTheFirstBuildApplies) {
    auto* go = GameObject::Create("fresh");
    auto* s = go->AddComponent<SplineComputer>();
    s->SetPoints(std::vector<SplinePoint>{SplinePoint({0, 0, 0}), SplinePoint({0, 4, 0})});
    auto* t = go->AddComponent<TubeGenerator>();
    t->SetClipRange(0, 0);  // a reset segment, before the tube was ever built
    EXPECT_FALSE(t->built());
    Frame();
    EXPECT_TRUE(t->built());
    EXPECT_EQ(t->mesh()->indexCount(), 0);
    t->SetClipRange(0, 0.5);
    Box b = VisibleBounds(*t->mesh());
    // Half of the 4 unit path ends at y = 2, and the cap adds the radius.
    EXPECT_NEAR(b.max.y, 2.0f + 0.5f, 1e-4);  // default size 1: radius 0.5
}

TEST_F(SplineMeshTest, TheLineIsFlatFacesTheCameraAndIsAsWideAsItsSize) {
    // A base line under the level's drawing: its own object, elsewhere, drawing another's spline.
    auto* holder = GameObject::Create("base");
    holder->transform().localPosition = {1, 2, 5};
    auto* line = GameObject::Create("0", holder)->AddComponent<SplineRenderer>();
    line->SetSpline(spline);
    line->SetSize(0.27f);
    line->autoUpdate = false;
    Frame();
    const Mesh& m = *line->mesh();
    // The spline lies at z = 0 and the holder at z = 5, so local z is -5. The x and y bounds below
    // are shifted by -1 and -2 for the same reason.
    for (const Vector3& v : m.vertices()) EXPECT_FLOAT_EQ(v.z, -5.0f);  // in the object's space
    Box b = VisibleBounds(m);
    EXPECT_NEAR(b.min.x, -0.135f - 1, 1e-4);
    EXPECT_NEAR(b.max.x, 10.135f - 1, 1e-4);
    EXPECT_NEAR(b.min.y, -0.135f - 2, 1e-4);
    // Covered area: the 10 x 0.27 band plus two half discs (each a 12-sided half polygon).
    const double r = 0.135;
    // The two half discs together are 24 triangles with an apex angle of 2 pi / 24, each of area r
    // * r * sin(angle) / 2, which gives the factor 12. For r = 0.135 that is about 0.0566.
    const double disc = 12 * r * r * std::sin(2 * std::numbers::pi / 24);
    EXPECT_NEAR(VisibleArea(m), 10 * 0.27 + disc, 1e-4);
    line->SetClipRange(0.25, 0.5);
    // A quarter of the path is a band 2.5 long, and the cut ends get the same half discs as the
    // real ends, so the disc term is unchanged.
    EXPECT_NEAR(VisibleArea(m), 2.5 * 0.27 + disc, 1e-4);
}

TEST_F(SplineMeshTest, AutomaticUpdatesFollowTheSplineOnlyWhenOn) {
    auto* line = GameObject::Create("line", path)->AddComponent<SplineRenderer>();
    line->SetSpline(spline);
    line->autoUpdate = false;
    Frame();
    spline->SetPointPosition(1, {10, 4, 0});
    Frame();
    EXPECT_GT(VisibleBounds(*tube->mesh()).max.y, 4.0f);           // rebuilt with the spline
    // The line still follows the old level path, where the default size 1 puts its edge at y =
    // 0.5.
    EXPECT_NEAR(VisibleBounds(*line->mesh()).max.y, 0.5f, 1e-4);  // built once, kept
    line->SetSize(0.2f);  // a new size rebuilds even without automatic updates
    Frame();
    EXPECT_GT(VisibleBounds(*line->mesh()).max.y, 4.0f);
    // The path now ends at y = 4 and the half width is 0.1, so the round cap can reach 4.1 at
    // most; the old size would exceed this limit.
    EXPECT_LT(VisibleBounds(*line->mesh()).max.y, 4.11f);
}

TEST_F(SplineMeshTest, ASecondGeneratorOnTheObjectKeepsItsOwnMesh) {
    auto* line = path->AddComponent<SplineRenderer>();
    EXPECT_NE(line->mesh(), tube->mesh());
    // The generator that came first keeps the renderer; the newcomer gets a mesh of its own and a
    // warning is logged.
    EXPECT_EQ(tube->meshRenderer()->mesh, tube->mesh());
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Warning, "already draws another spline mesh"));
}

TEST_F(SplineMeshTest, BadSettingsAreRefused) {
    tube->SetClipRange(0.2, 0.6);
    tube->SetClipRange(std::nan(""), 0.5);
    // One bad end rejects the whole call: the valid 0.5 is not taken either, so the range never
    // becomes half old and half new.
    EXPECT_EQ(tube->clipFrom(), 0.2);
    EXPECT_EQ(tube->clipTo(), 0.6);
    tube->SetSize(-1);
    EXPECT_FLOAT_EQ(tube->size(), 0.28f);
    EXPECT_TRUE(Engine::Debug::CapturedContains(Engine::LogType::Error, "clip range must be finite"));
    // Finite values outside 0 to 1 are not an error, unlike NaN.
    tube->SetClipRange(-3, 7);  // clamped to the spline
    EXPECT_EQ(tube->clipFrom(), 0.0);
    EXPECT_EQ(tube->clipTo(), 1.0);
}

}  // namespace
