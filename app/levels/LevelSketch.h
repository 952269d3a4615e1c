#pragma once
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "src/game/LevelFile.h"

namespace LevelTool {

// A small drawing vocabulary for writing levels in code: nodes, straight lines, curves through
// points and circular arcs. Node ids are given or made up ("a", "b", ... "z", "aa", ...);
// coordinates are rounded to 0.01 so that the files read cleanly.
class LevelSketch {
public:
    explicit LevelSketch(std::string name) : m_name(std::move(name)) {}

    int Node(float x, float y);
    int Node(const std::string& id, float x, float y);
    Engine::Vector2 At(int node) const { return m_level.nodes[size_t(node)].pos; }

    int Line(int a, int b);
    // A curve through the given points between the two nodes.
    int Curve(int a, int b, std::vector<Engine::Vector2> via);
    // A circular arc from a to b bulging `sagitta` to the left of the direction a -> b (negative:
    // to the right), drawn through `viaCount` points on the circle.
    int Arc(int a, int b, float sagitta, int viaCount = 3);
    // A circular arc around `centre` from a to b, counter-clockwise when `ccw`.
    int ArcAround(int a, int b, Engine::Vector2 centre, bool ccw, int viaCount = 3);
    // Lines through the nodes in order, and back to the first when `closed`.
    void Path(const std::vector<int>& nodes, bool closed = false);
    // `count` nodes on a circle (the first at `startDeg`, counter-clockwise).
    std::vector<int> Ring(Engine::Vector2 centre, float radius, int count, float startDeg);
    // The circle through `ring` made of arcs between consecutive nodes.
    void RingArcs(const std::vector<int>& ring, Engine::Vector2 centre, int viaCount = 1);

    void SetCompletion(int segment, float percentage);
    int segmentCount() const { return int(m_level.segments.size()); }

    LevelDefinition Build() const { return m_level; }

private:
    std::string NextId();

    std::string m_name;
    LevelDefinition m_level{m_name, {}, {}, std::nullopt};
    int m_nextId = 0;
};

}  // namespace LevelTool
