#include "src/game/LevelAssetBuilder.h"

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
#include "src/game/LevelMaterials.h"
#include "src/game/LineTracer.h"
#include "src/game/PathDrawer.h"
#include "src/game/ShapeDrawer.h"

using Engine::GameObject;
using Engine::Vector3;

std::string LevelAssetBuilder::AssetPath(int assetNumber) { return "Levels/Level " + std::to_string(assetNumber); }

void LevelAssetBuilder::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::Resources::RegisterBuilder("json", [](const std::string& path, const std::string& text) -> std::shared_ptr<Engine::Asset> {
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

std::shared_ptr<Engine::Prefab> LevelAssetBuilder::FromDefinition(LevelDefinition level, const std::string& path) {
    auto shared = std::make_shared<const LevelDefinition>(std::move(level));
    auto prefab = std::make_shared<Engine::Prefab>([shared](GameObject* parent) { return Build(*shared, parent); });
    prefab->path = path;
    return prefab;
}

namespace {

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
        spline->RebuildImmediate();
        go->AddComponent<Splines::TubeGenerator>();
        auto* renderer = go->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<Engine::Material>(*LevelMaterials::Tube()));
        auto* drawer = go->AddComponent<PathDrawer>();
        drawer->startNode = nodes[size_t(s.from)];
        drawer->endNode = nodes[size_t(s.to)];
        drawer->completionPercentage = s.completionPercentage;
        nodes[size_t(s.from)]->AddConnection(spline, 0);
        nodes[size_t(s.to)]->AddConnection(spline, int(points.size()) - 1);
        tracer->pathDrawers.emplace_back(drawer);
    }

    GameObject::Create("Shape", root)->AddComponent<ShapeDrawer>();
    return root;
}
