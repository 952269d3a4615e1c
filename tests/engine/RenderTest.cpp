// Materials, meshes, the draw-order registry and the particle burst model.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class RenderTest : public Testing::EngineTest {};

// Walks the queue itself rather than collecting first, so comparing the result with a literal list
// checks both which renderers are visible and the order they are drawn in.
std::vector<std::string> VisibleNames() {
    std::vector<std::string> names;
    RenderQueue::ForEachVisible([&](Renderer& r) { names.push_back(r.gameObject()->name); });
    return names;
}

// Two renderers start on one shared material. material() is the call that splits a renderer off
// with its own copy, while sharedMaterial() just reads what is assigned, so the choice of getter
// matters in every line here.
TEST_F(RenderTest, OwnMaterialIsCopiedOnceAndSharedMaterialStaysShared) {
    auto base = std::make_shared<Material>(Material::kDefaultSpriteShader, Color::White());
    base->name = "Base";
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(base);
    b->SetSharedMaterial(base);

    // This first material() call makes the copy, and the colour goes into it. The later calls on a
    // must return that same copy, or the red would be lost.
    a->material()->color = Color::Red();
    EXPECT_NE(a->material(), base);
    EXPECT_EQ(a->material(), a->sharedMaterial()) << "the copy becomes the renderer's material";
    EXPECT_EQ(a->material()->name, "Base (Instance)");
    EXPECT_EQ(a->material()->shader, Material::kDefaultSpriteShader);
    EXPECT_EQ(base->color, Color::White()) << "recolouring one renderer must not touch the shared material";
    // b is read through sharedMaterial() on purpose: material() would give it a copy too, and the
    // theme change below would no longer reach it.
    EXPECT_EQ(b->sharedMaterial(), base);

    // A theme change on the shared material reaches b, not a's copy.
    base->color = Color::Black();
    EXPECT_EQ(b->sharedMaterial()->color, Color::Black());
    EXPECT_EQ(a->material()->color, Color::Red());

    // An assigned material is the renderer's own: no further copy.
    auto own = std::make_shared<Material>(*base);
    b->SetMaterial(own);
    EXPECT_EQ(b->material(), own);
    // Assigning a shared one again makes the next material() copy again.
    b->SetSharedMaterial(base);
    EXPECT_NE(b->material(), base);

    // No material at all: material() gives a white default of its own.
    auto* c = GameObject::Create("C")->AddComponent<LineRenderer>();
    // Has to come before material(), which gives the renderer a default where there was none.
    EXPECT_EQ(c->sharedMaterial(), nullptr);
    ASSERT_NE(c->material(), nullptr);
    EXPECT_EQ(c->material()->color, Color::White());
}

// Covers how a requested index range is fitted to whole triangles inside the buffer, and that
// neither clipping nor a same-size refill moves the index storage.
TEST_F(RenderTest, MeshClipRangeReusesTheIndexBuffer) {
    Mesh mesh("tube");
    std::vector<Vector3> verts(10);
    std::vector<uint32_t> tris;
    // Overlapping triangles: the last one, t = 7, uses vertices 7, 8 and 9, so ten vertices are
    // just enough, and 8 * 3 gives the 24 indices expected below.
    for (uint32_t t = 0; t < 8; ++t) tris.insert(tris.end(), {t, t + 1, t + 2});
    ASSERT_TRUE(mesh.SetVertices(verts));
    ASSERT_TRUE(mesh.SetTriangles(tris));
    EXPECT_EQ(mesh.indexStart(), 0);
    EXPECT_EQ(mesh.indexCount(), 24);

    // Kept to compare addresses later: a reallocation would normally show up as a different data
    // pointer.
    const uint32_t* data = mesh.triangles().data();
    uint64_t v0 = mesh.version();
    struct Case {
        int start, count, wantStart, wantCount;
    };
    // Start is clamped to 0..24 and rounded down to a triangle, then the count is cut to what is
    // left and rounded down too. So 4,100 becomes 3,21 (24 - 3), and -5,7 becomes 0,6, the
    // negative start not shortening the count. A start of 30 ends at 24 with nothing to draw. The
    // full range comes last because the unchanged-range check below needs it in force.
    for (Case c : {Case{3, 9, 3, 9}, Case{4, 100, 3, 21}, Case{-5, 7, 0, 6}, Case{30, 3, 24, 0}, Case{0, 24, 0, 24}}) {
        mesh.SetIndexRange(c.start, c.count);
        EXPECT_EQ(mesh.indexStart(), c.wantStart) << c.start << "," << c.count;
        EXPECT_EQ(mesh.indexCount(), c.wantCount) << c.start << "," << c.count;
    }
    EXPECT_EQ(mesh.triangles().data(), data) << "clipping must not reallocate the indices";
    EXPECT_EQ(mesh.triangles().size(), 24u);
    EXPECT_GT(mesh.version(), v0);
    uint64_t v1 = mesh.version();
    mesh.SetIndexRange(0, 24);
    EXPECT_EQ(mesh.version(), v1) << "an unchanged range is no change";

    // Refilling with data of the same size keeps the buffers.
    ASSERT_TRUE(mesh.SetTriangles(tris));
    EXPECT_EQ(mesh.triangles().data(), data);
}

// Each refused call must return false and leave the earlier data in place, so the checks after the
// refusals look for the first triangle and all three vertices.
TEST_F(RenderTest, MeshRefusesInconsistentDataAndKeepsTheLastGood) {
    Mesh mesh("m");
    mesh.SetVertices(std::vector<Vector3>(3));
    ASSERT_TRUE(mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2}));

    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(mesh.SetTriangles(std::vector<uint32_t>{0, 1, 3})) << "index past the vertices";
    EXPECT_FALSE(mesh.SetTriangles(std::vector<uint32_t>{0, 1})) << "not whole triangles";
    // Refused because of the triangle already set: its index 2 would point past a two-vertex list.
    EXPECT_FALSE(mesh.SetVertices(std::vector<Vector3>(2))) << "fewer vertices than the triangles use";
    EXPECT_FALSE(mesh.SetColors(std::vector<Color>(2))) << "one colour per vertex";
    EXPECT_EQ(mesh.triangles(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_FALSE(mesh.hasColors());
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "Mesh 'm'"));
}

// A and C share order 5, so their relative place shows the tie-break by creation. The later steps
// change visibility and order without registering anything again.
TEST_F(RenderTest, QueueListsVisibleRenderersBySortingOrderThenCreation) {
    auto add = [](const char* name, int order) {
        auto* r = GameObject::Create(name)->AddComponent<SpriteRenderer>();
        r->sortingOrder = order;
        return r;
    };
    auto* a = add("A", 5);
    auto* b = add("B", 0);
    auto* c = add("C", 5);
    add("D", -1);
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<LineRenderer>();
    // Inactive, so it never shows up in the walks, yet it still counts as registered further down.
    hidden->SetActive(false);
    Frame();
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"D", "B", "A", "C"}));

    b->SetEnabled(false);
    a->sortingOrder = -2;  // a plain field: the next walk re-sorts
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"A", "D", "C"}));

    Object::Destroy(c->gameObject());
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"A", "D"})) << "destroyed renderers stop drawing at once";
    Frame();
    // Five renderers were created and C is gone. B is disabled and still counted, so registration
    // does not depend on being visible.
    EXPECT_EQ(RenderQueue::count(), 4) << "A, B, D and the hidden line remain registered";

    std::vector<Renderer*> out;
    out.reserve(8);
    RenderQueue::CollectVisible(out);
    ASSERT_EQ(out.size(), 2u);
    // A leads because its order of -2 now sorts before D's -1, the same order the walk gives.
    EXPECT_EQ(out[0], a);

    Runtime::Reset();
    EXPECT_EQ(RenderQueue::count(), 0) << "a reset world leaves no renderer behind";
}

// A count of 2 makes 0 and 1 the valid indices. Writes outside that are dropped with an error and
// do not grow the line, and a read outside it gives a zero vector.
TEST_F(RenderTest, LineRendererIgnoresOutOfRangeIndices) {
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {1, 2, 0});
    line->SetPosition(2, {9, 9, 0});
    line->SetPosition(-1, {9, 9, 0});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 0}));
    EXPECT_EQ(line->GetPosition(5), Vector3{});
    EXPECT_TRUE(Debug::CapturedContains(LogType::Error, "LineRenderer.SetPosition: index 2"));

    // With local-space points, WorldPosition applies the object's transform: {1, 2, 0} moved by
    // {10, 0, 0} gives {11, 2, 0}.
    line->useWorldSpace = false;
    line->gameObject()->transform().localPosition = {10, 0, 0};
    EXPECT_EQ(line->WorldPosition(1), (Vector3{11, 2, 0}));
}

class ParticleTest : public RenderTest {
protected:
    // Built, so that the settings are in place before OnEnable would play on awake.
    ParticleSystem* MakeSystem() {
        rt().BeginBuild();
        auto* go = GameObject::Create("Burst");
        go->transform().localPosition = {1, 2, 0};
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->burstCount = 12;
        ps->startLifetime = 1;
        ps->startSpeed = 3;
        ps->speedVariation = 0.5f;
        ps->gravity = {0, -9.8f, 0};
        // The fixed seed is what lets two plays be compared position by position.
        ps->randomSeed = 7;
        rt().EndBuild();
        return ps;
    }
    // Returns a copy, so a snapshot stays intact when Play replaces the particles.
    static std::vector<Vector3> Positions(const ParticleSystem& ps) {
        std::vector<Vector3> out;
        for (auto& p : ps.particles()) out.push_back(p.position);
        return out;
    }
};

TEST_F(ParticleTest, PlayRestartsTheBurstAndRepeatsIt) {
    auto* ps = MakeSystem();
    Frame();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->playCount(), 1);
    // Asserted rather than expected, because the code below indexes the first particle. No frame
    // has run since Play, so the burst is emitted by the call itself.
    ASSERT_EQ(ps->particleCount(), 12);
    for (auto& p : ps->particles()) EXPECT_EQ(p.position, (Vector3{1, 2, 0})) << "emitted at the object";
    Frame(30);
    std::vector<Vector3> afterHalfSecond = Positions(*ps);
    EXPECT_NE(afterHalfSecond[0], (Vector3{1, 2, 0}));
    EXPECT_LT(ps->particles()[0].color.a, 1.0f) << "fading over the lifetime";

    // Play while playing starts over: time 0, a fresh burst at the origin, the same flight.
    ps->Play();
    EXPECT_EQ(ps->playCount(), 2);
    EXPECT_EQ(ps->time(), 0.0f);
    ASSERT_EQ(ps->particleCount(), 12);
    EXPECT_EQ(ps->particles()[0].position, (Vector3{1, 2, 0}));
    Frame(30);
    // Exact equality holds because both flights use the same seed and the same number of frames,
    // 30 from their own Play.
    EXPECT_EQ(Positions(*ps), afterHalfSecond) << "seeded: every play looks the same";

    // A one-second cycle with one-second particles has ended after a little more than a second.
    Frame(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// Looping with a 0.5 s cycle and 0.3 s particles keeps successive bursts from overlapping, so a
// count of 12 means exactly one burst is out.
TEST_F(ParticleTest, StopClearLoopAndInactiveObject) {
    auto* ps = MakeSystem();
    ps->loop = true;
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    Frame();
    ps->Play();
    Frame(31);  // 0.5 s: the second burst is out, the first has died
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isEmitting());

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12) << "stopping lets the particles out live on";
    // 60 frames are far longer than the 0.3 s lifetime and span further cycle starts, so a loop
    // still running would have emitted again.
    Frame(60);
    EXPECT_EQ(ps->particleCount(), 0) << "and emits no further burst";

    ps->Play();
    // Clear removes the particles but not the playing state, the reverse of Stop.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());

    ps->gameObject()->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    int plays = ps->playCount();
    ps->Play();
    EXPECT_EQ(ps->playCount(), plays) << "an inactive system does not play";
    EXPECT_EQ(ps->particleCount(), 0);
}

// Created without the build bracket used by MakeSystem, so the component is enabled and plays
// inside AddComponent, before any frame runs.
TEST_F(ParticleTest, PlayOnAwakeStartsWhenEnabledAndIsDrawnByTheQueue) {
    auto* go = GameObject::Create("Auto");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->playCount(), 1);
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"Auto"}));
    EXPECT_EQ(ps->kind(), RendererKind::Particles);
}

}  // namespace
