#pragma once
#include <memory>
#include <string>

#include "src/game/LevelFile.h"

namespace Engine {
class Prefab;
class GameObject;
}  // namespace Engine

// Turns level files into prefabs. An instance of a level is:
//   Level                      root, placed at the spawn point
//     LevelCanvas              canvas (camera space, sorting order -100)
//       InputSurface           full-screen transparent image + LineTracer
//     Nodes/Node <id>          junction nodes, shared by the segments that meet there
//     Segments/Segment <i>     spline + tube generator + mesh renderer + PathDrawer
//     Shape                    ShapeDrawer: the untraced base drawing
//     Hint                     (when the file has one) the hint spline, its renderer and marker
class LevelAssetBuilder {
public:
    // Makes "Levels/..." paths load as level prefabs. Once per set-up of the asset loader.
    static void Register();
    // Reads and checks a level file; on a fault logs one line naming the file and the fault
    // and returns null.
    static std::shared_ptr<Engine::Prefab> FromText(const std::string& path, const std::string& text);
    static std::shared_ptr<Engine::Prefab> FromDefinition(LevelDefinition level, const std::string& path);
    // The asset path of a level number: "Levels/Level 7".
    static std::string AssetPath(int assetNumber);

private:
    static Engine::GameObject* Build(const LevelDefinition& level, Engine::GameObject* parent);
    static class HintIndicationScript* BuildHint(const LevelDefinition& level, const LevelHintDef& hint,
                                                 Engine::GameObject* segmentsObject, Engine::GameObject* root);
};
