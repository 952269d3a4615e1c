#include "app/levels/LevelSetGenerator.h"

#include "app/levels/LevelSketch.h"

namespace LevelTool {

namespace {

using V = Engine::Vector2;

LevelDefinition Triangle() {
    LevelSketch s("Triangle");
    int a = s.Node(0, 3), b = s.Node(-2.6f, -1.5f), c = s.Node(2.6f, -1.5f);
    s.Path({a, b, c}, true);
    return s.Build();
}

LevelDefinition Heart() {
    LevelSketch s("Heart");
    int top = s.Node(0, 2.2f), bottom = s.Node(0, -2.6f), l = s.Node(-3.0f, 1.4f), r = s.Node(3.0f, 1.4f);
    s.Curve(top, l, {{-0.8f, 3.5f}, {-2.4f, 3.4f}});
    s.Curve(l, bottom, {{-2.4f, -0.4f}});
    s.Curve(bottom, r, {{2.4f, -0.4f}});
    s.Curve(r, top, {{2.4f, 3.4f}, {0.8f, 3.5f}});
    return s.Build();
}

LevelDefinition House() {
    LevelSketch s("House");
    int bl = s.Node(-2.2f, -2.0f), br = s.Node(2.2f, -2.0f), tl = s.Node(-2.2f, 1.4f), tr = s.Node(2.2f, 1.4f),
        apex = s.Node(0, 3.8f);
    s.Path({bl, br, tr, tl}, true);
    s.Path({tl, apex, tr});
    return s.Build();
}

LevelDefinition Fish() {
    LevelSketch s("Fish");
    int nose = s.Node(-3.4f, 0.5f), tail = s.Node(1.8f, 0.5f), up = s.Node(3.6f, 2.2f), down = s.Node(3.6f, -1.2f);
    s.Curve(nose, tail, {{-1.4f, 2.4f}, {0.6f, 1.9f}});
    s.Path({tail, up, down, tail});
    s.Curve(tail, nose, {{0.6f, -0.9f}, {-1.4f, -1.4f}});
    return s.Build();
}

LevelDefinition SquareWithCross() {
    LevelSketch s("Square with a cross");
    int bl = s.Node(-2.4f, -2.0f), br = s.Node(2.4f, -2.0f), tl = s.Node(-2.4f, 2.8f), tr = s.Node(2.4f, 2.8f);
    s.Path({bl, br, tr, tl}, true);
    s.Line(bl, tr);
    s.Line(br, tl);
    s.Arc(tl, tr, 1.2f);
    return s.Build();
}

}  // namespace

std::vector<LevelDefinition> LevelSetGenerator::Build() {
    return {Triangle(), Heart(), House(), Fish(), SquareWithCross()};
}

}  // namespace LevelTool
