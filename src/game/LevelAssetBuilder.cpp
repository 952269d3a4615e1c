/*
 * Turns level text into a prefab whose factory builds a fresh object tree for each instance. Text
 * passes through LevelFile::Parse, the resulting definition is frozen and shared by the factory's
 * instances, and Build creates the nodes first, then the segments that connect to them, then the
 * hint, which samples the finished segment splines. List positions tie the parts together: node
 * and segment indexes in the definition select the created objects directly, so creation order
 * must follow the definition's order.
 */
#include "src/game/LevelAssetBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/splines/Node.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/TubeGenerator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Sprite.h"
#include "kits/splines/SplineFollower.h"
#include "kits/splines/SplineRenderer.h"
#include "src/game/HintController.h"
#include "src/game/HintIndicationScript.h"
#include "src/game/LevelInfo.h"
#include "src/game/LevelMaterials.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"
#include "src/game/ShapeDrawer.h"

using Engine::GameObject;
using Engine::Vector3;

std::string LevelAssetBuilder::AssetPath(int assetNumber) { return "Levels/Level " + std::to_string(assetNumber); }

void LevelAssetBuilder::Register() {
    Engine::Resources::RegisterBuilder("json", [](const std::string& path, const std::string& text) -> std::shared_ptr<Engine::Asset> {
        // Searching with rfind from position 0 tests for a prefix only: "Levels/Level 7" is built
        // here, while a json file elsewhere yields null.
        if (path.rfind("Levels/", 0) != 0) return nullptr;
        return FromText(path, text);
    });
}

std::shared_ptr<Engine::Prefab> LevelAssetBuilder::FromText(const std::string& path, const std::string& text) {
    std::string error;
    auto level = LevelFile::Parse(text, error);
    if (!level) {
        Engine::Debug::LogError("Level file '" + path + "' refused: " + error);
        return nullptr;
    }
    return FromDefinition(std::move(*level), path);
}

// Checks nothing itself: node and segment indexes must already be in range and the hint a
// connected walk, as Parse ensures, since Build and BuildHint index without testing.
std::shared_ptr<Engine::Prefab> LevelAssetBuilder::FromDefinition(LevelDefinition level, const std::string& path) {
    // Held by the prefab and by each instance's LevelInfo, so the definition outlives whichever
    // goes first; const, because they all read the same one.
    auto shared = std::make_shared<const LevelDefinition>(std::move(level));
    auto prefab = std::make_shared<Engine::Prefab>([shared, path](GameObject* parent) {
        GameObject* root = Build(*shared, parent);
        auto* info = root->AddComponent<LevelInfo>();
        info->definition = shared;
        info->assetPath = path;
        return root;
    });
    prefab->path = path;
    return prefab;
}

namespace {

// A soft white disc, tinted by the renderer: the marker that leads the hint line.
std::shared_ptr<Engine::Sprite> MarkerSprite() {
    static std::shared_ptr<Engine::Sprite> sprite = [] {
        constexpr int n = 64;
        std::vector<uint8_t> px(size_t(n * n * 4));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // One pixel is 2/64 = 0.03125 in r, so alpha is 1 up to r = 0.96875 and falls to 0
                // at r = 1; the clamp keeps the corners, where r exceeds 1, at 0.
                const float a = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);  // one-pixel soft edge
                uint8_t* p = &px[size_t((y * n + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.0f);
            }
        return Engine::Sprite::Create("HintMarker", n, n, std::move(px), float(n) / 0.5f);
    }();
    return sprite;
}

// Gives the end nodes with the via points between them, via.size() + 2 in all, moved by origin to
// match the node objects' positions.
std::vector<Splines::SplinePoint> SegmentPoints(const LevelDefinition& level, const LevelSegmentDef& s, const Vector3& origin) {
    std::vector<Splines::SplinePoint> points;
    auto add = [&](Engine::Vector2 p) { points.emplace_back(origin + Vector3(p.x, p.y, 0)); };
    add(level.nodes[size_t(s.from)].pos);
    for (auto& v : s.via) add(v);
    add(level.nodes[size_t(s.to)].pos);
    return points;
}

}  // namespace

GameObject* LevelAssetBuilder::Build(const LevelDefinition& level, GameObject* parent) {
    GameObject* root = GameObject::Create(level.name.empty() ? "Level" : level.name, parent);
    const Vector3 origin = root->transform().position();

    GameObject* canvasObject = GameObject::Create("LevelCanvas", root);
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceCamera;
    canvas->sortingOrder = -100;
    canvasObject->AddComponent<Engine::RectTransform>()->Stretch();
    GameObject* surface = GameObject::Create("InputSurface", canvasObject);
    surface->AddComponent<Engine::RectTransform>()->Stretch();
    surface->AddComponent<Engine::Image>()->color = Engine::Color(0, 0, 0, 0);
    auto* tracer = surface->AddComponent<LineTracer>();
    tracer->shapeBaseMaterial = LevelMaterials::ShapeBase();

    GameObject* nodesObject = GameObject::Create("Nodes", root);
    // Parallel to level.nodes, so a segment's from and to index both.
    std::vector<Splines::Node*> nodes;
    for (const auto& n : level.nodes) {
        GameObject* go = GameObject::Create("Node " + n.id, nodesObject);
        go->transform().SetPosition(origin + Vector3(n.pos.x, n.pos.y, 0));
        nodes.push_back(go->AddComponent<Splines::Node>());
    }

    GameObject* segmentsObject = GameObject::Create("Segments", root);
    for (size_t i = 0; i < level.segments.size(); ++i) {
        const LevelSegmentDef& s = level.segments[i];
        GameObject* go = GameObject::Create("Segment " + std::to_string(i), segmentsObject);
        auto* spline = go->AddComponent<Splines::SplineComputer>();
        spline->SetType(s.via.empty() ? Splines::SplineType::Linear : Splines::SplineType::CatmullRom);
        auto points = SegmentPoints(level, s, origin);
        spline->SetPoints(points);
        // BuildHint evaluates this spline within the same Build call, so it is rebuilt here and
        // not left for later.
        spline->RebuildImmediate();
        go->AddComponent<Splines::TubeGenerator>();
        auto* renderer = go->AddComponent<Engine::MeshRenderer>();
        // Each segment gets its own copy of the material, so changing one tube's material leaves
        // the others alone.
        renderer->SetSharedMaterial(std::make_shared<Engine::Material>(*LevelMaterials::Tube()));
        auto* drawer = go->AddComponent<PathDrawer>();
        drawer->startNode = nodes[size_t(s.from)];
        drawer->endNode = nodes[size_t(s.to)];
        drawer->completionPercentage = s.completionPercentage;
        // The segment's ends are its first and last points: with two via points there are four, so
        // the end node joins at index 3.
        nodes[size_t(s.from)]->AddConnection(spline, 0);
        nodes[size_t(s.to)]->AddConnection(spline, int(points.size()) - 1);
        tracer->pathDrawers.emplace_back(drawer);
    }

    GameObject::Create("Shape", root)->AddComponent<ShapeDrawer>();

    auto* hints = root->AddComponent<HintController>();
    // Comes after the segment loop because BuildHint looks the segment objects up; without a hint
    // the handle stays empty and HintController shows nothing.
    if (level.hint) hints->hintObject = BuildHint(level, *level.hint, segmentsObject, root);
    return root;
}

HintIndicationScript* LevelAssetBuilder::BuildHint(const LevelDefinition& level, const LevelHintDef& hint,
                                                   GameObject* segmentsObject, GameObject* root) {
    // The hint spline is the solution walk as one polyline: straight segments by their
    // ends, curved ones densely sampled, each in the direction the walk takes it.
    std::vector<Splines::SplinePoint> points;
    int at = hint.startNode;
    for (int k : hint.segments) {
        const LevelSegmentDef& s = level.segments[size_t(k)];
        // Child k is segment k, because Build adds nothing else under segmentsObject and adds them
        // in order.
        auto* spline = segmentsObject->GetChild(k)->GetComponent<Splines::SplineComputer>();
        // A segment entered at its to node is walked backwards: its t runs from 1 to 0 and the
        // walk goes on from its from node.
        const bool forward = s.from == at;
        at = forward ? s.to : s.from;
        const int steps = s.via.empty() ? 1 : 24;
        // Later segments skip step 0, which repeats the point where the previous one ended: a
        // straight segment followed by a curved one gives 2 + 24 = 26 points.
        for (int i = points.empty() ? 0 : 1; i <= steps; ++i) {
            const double t = double(i) / double(steps);
            points.emplace_back(spline->EvaluatePosition(forward ? t : 1.0 - t));
        }
    }
    GameObject* hintObject = GameObject::Create("Hint", root);
    auto* spline = hintObject->AddComponent<Splines::SplineComputer>();
    spline->SetType(Splines::SplineType::Linear);
    spline->SetPoints(points);
    spline->updateMode = Splines::UpdateMode::None;
    spline->RebuildImmediate();
    auto* renderer = hintObject->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(LevelMaterials::Hint());
    renderer->sortingOrder = 2;  // over the base drawing and the traced tubes
    auto* line = hintObject->AddComponent<Splines::SplineRenderer>();
    line->SetSpline(spline);
    line->SetSize(0.16f);
    auto* script = hintObject->AddComponent<HintIndicationScript>();

    GameObject* marker = GameObject::Create("Marker", hintObject);
    auto* follower = marker->AddComponent<Splines::SplineFollower>();
    follower->SetSpline(spline);
    follower->follow = false;
    auto* dot = marker->AddComponent<Engine::SpriteRenderer>();
    dot->sprite = MarkerSprite();
    dot->color = LevelMaterials::Hint()->color;
    // One above the hint line's 2, so the line does not cover the marker.
    dot->sortingOrder = 3;
    script->splineFollower = follower;
    return script;
}
