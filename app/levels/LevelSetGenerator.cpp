#include "app/levels/LevelSetGenerator.h"

#include "app/levels/LevelSketch.h"

namespace LevelTool {

namespace {

using V = Engine::Vector2;

LevelDefinition Triangle() {
    LevelSketch s("Triangle");
    int a = s.Node(0, 4.2f), b = s.Node(-3.6f, -2.2f), c = s.Node(3.6f, -2.2f);
    s.Path({a, b, c}, true);
    return s.Build();
}

LevelDefinition Heart() {
    LevelSketch s("Heart");
    int top = s.Node(0, 2.6f), bottom = s.Node(0, -3.6f), l = s.Node(-3.8f, 2.0f), r = s.Node(3.8f, 2.0f);
    s.Curve(top, l, {{-0.6f, 4.0f}, {-2.0f, 4.6f}, {-3.4f, 3.7f}});
    s.Curve(l, bottom, {{-3.3f, 0.1f}, {-1.6f, -1.8f}});
    s.Curve(bottom, r, {{1.6f, -1.8f}, {3.3f, 0.1f}});
    s.Curve(r, top, {{3.4f, 3.7f}, {2.0f, 4.6f}, {0.6f, 4.0f}});
    return s.Build();
}

LevelDefinition Arrow() {
    LevelSketch s("Arrow");
    int tip = s.Node(4.0f, 0.5f), h1 = s.Node(1.2f, 3.3f), h2 = s.Node(1.2f, -2.3f), m = s.Node(1.2f, 0.5f),
        tail = s.Node(-4.0f, 0.5f);
    s.Line(tip, h1);
    s.Line(h1, m);
    s.Line(m, h2);
    s.Line(h2, tip);
    s.Line(m, tail);
    return s.Build();
}

LevelDefinition House() {
    LevelSketch s("House");
    int bl = s.Node(-3.0f, -3.0f), br = s.Node(3.0f, -3.0f), tl = s.Node(-3.0f, 1.6f), tr = s.Node(3.0f, 1.6f),
        apex = s.Node(0, 5.0f);
    s.Path({bl, br, tr, tl}, true);
    s.Path({tl, apex, tr});
    return s.Build();
}

LevelDefinition Envelope() {
    LevelSketch s("Envelope");
    int bl = s.Node(-4.0f, -2.2f), br = s.Node(4.0f, -2.2f), tr = s.Node(4.0f, 3.2f), tl = s.Node(-4.0f, 3.2f),
        m = s.Node(0, 0.2f);
    s.Path({bl, br, tr, tl}, true);
    s.Path({tl, m, tr});
    return s.Build();
}

LevelDefinition Kite() {
    LevelSketch s("Kite");
    int t = s.Node(0.4f, 5.6f), r = s.Node(3.2f, 2.4f), b = s.Node(0.4f, -1.8f), l = s.Node(-2.4f, 2.4f),
        end = s.Node(-1.2f, -5.4f);
    s.Path({t, r, b, l}, true);
    s.Line(t, b);
    s.Curve(b, end, {{1.4f, -2.9f}, {0.0f, -3.7f}, {0.2f, -4.6f}});
    return s.Build();
}

LevelDefinition Fish() {
    LevelSketch s("Fish");
    int nose = s.Node(-4.2f, 0.5f), tail = s.Node(2.2f, 0.5f), up = s.Node(4.2f, 2.9f), down = s.Node(4.2f, -1.9f);
    s.Curve(nose, tail, {{-2.0f, 3.0f}, {0.6f, 2.6f}});
    s.Path({tail, up, down, tail});
    s.Curve(tail, nose, {{0.6f, -1.6f}, {-2.0f, -2.0f}});
    return s.Build();
}

LevelDefinition Star() {
    LevelSketch s("Star");
    std::vector<int> p = s.Ring({0, 0.8f}, 4.2f, 5, 90);
    for (int i = 0; i < 5; ++i) s.Line(p[size_t(i)], p[size_t((i + 2) % 5)]);
    return s.Build();
}

LevelDefinition Boat() {
    LevelSketch s("Boat");
    int dl = s.Node(-4.2f, -1.6f), m = s.Node(0.2f, -1.6f), dr = s.Node(4.2f, -1.6f), kl = s.Node(-2.8f, -3.8f),
        kr = s.Node(2.8f, -3.8f), top = s.Node(0.2f, 5.4f);
    s.Line(dl, m);
    s.Line(m, dr);
    s.Line(dr, kr);
    s.Curve(kr, kl, {{0.0f, -4.3f}});
    s.Line(kl, dl);
    s.Line(m, top);
    s.Curve(top, dr, {{2.6f, 1.8f}});
    return s.Build();
}

LevelDefinition SquareWithCross() {
    LevelSketch s("Square with a cross");
    int bl = s.Node(-3.4f, -3.0f), br = s.Node(3.4f, -3.0f), tl = s.Node(-3.4f, 3.4f), tr = s.Node(3.4f, 3.4f);
    s.Path({bl, br, tr, tl}, true);
    s.Line(bl, tr);
    s.Line(br, tl);
    s.Arc(tl, tr, 1.8f);
    return s.Build();
}

LevelDefinition Mug() {
    LevelSketch s("Mug");
    int tl = s.Node(-3.2f, 3.6f), tr = s.Node(1.8f, 3.6f), bl = s.Node(-2.8f, -3.2f), br = s.Node(1.4f, -3.2f),
        h1 = s.Node(1.69f, 1.8f), h2 = s.Node(1.5f, -1.4f);
    s.Line(tl, bl);
    s.Line(bl, br);
    s.Line(br, h2);
    s.Line(h2, h1);
    s.Line(h1, tr);
    s.Line(tr, tl);
    s.Curve(h1, h2, {{3.6f, 1.6f}, {3.9f, 0.2f}, {3.3f, -1.2f}});
    return s.Build();
}

LevelDefinition Candy() {
    LevelSketch s("Candy");
    int l = s.Node(-2.0f, 0.5f), r = s.Node(2.0f, 0.5f), lt = s.Node(-4.2f, 2.6f), lb = s.Node(-4.2f, -1.6f),
        rt = s.Node(4.2f, 2.6f), rb = s.Node(4.2f, -1.6f);
    s.Arc(l, r, 2.0f);
    s.Arc(r, l, 2.0f);
    s.Path({l, lt, lb}, false);
    s.Line(lb, l);
    s.Path({r, rt, rb}, false);
    s.Line(rb, r);
    return s.Build();
}

LevelDefinition Umbrella() {
    LevelSketch s("Umbrella");
    int l = s.Node(-4.2f, 1.4f), a = s.Node(-1.4f, 1.4f), b = s.Node(1.4f, 1.4f), r = s.Node(4.2f, 1.4f),
        top = s.Node(0, 5.2f), foot = s.Node(0, -4.2f), hook = s.Node(-1.6f, -3.8f);
    s.ArcAround(l, top, {0, 1.4f}, false);
    s.ArcAround(top, r, {0, 1.4f}, false);
    s.Arc(l, a, -0.6f, 1);
    s.Arc(a, b, -0.6f, 1);
    s.Arc(b, r, -0.6f, 1);
    s.Line(top, foot);
    s.Curve(foot, hook, {{-0.5f, -5.2f}, {-1.4f, -5.0f}});
    return s.Build();
}

LevelDefinition HeartWithArrow() {
    LevelSketch s("Heart with an arrow");
    int top = s.Node(0.4f, 2.4f), bottom = s.Node(0.4f, -3.0f), l = s.Node(-2.9f, 1.8f), r = s.Node(3.7f, 1.8f);
    s.Curve(top, l, {{-0.2f, 3.6f}, {-1.4f, 4.1f}, {-2.6f, 3.3f}});
    s.Curve(l, bottom, {{-2.5f, 0.2f}, {-1.0f, -1.5f}});
    s.Curve(bottom, r, {{1.8f, -1.5f}, {3.3f, 0.2f}});
    s.Curve(r, top, {{3.4f, 3.3f}, {2.2f, 4.1f}, {1.0f, 3.6f}});
    int tail = s.Node(-4.3f, -3.2f), tip = s.Node(4.3f, 4.0f), h1 = s.Node(3.0f, 4.2f), h2 = s.Node(4.1f, 2.7f);
    s.Line(tail, tip);
    s.Path({tip, h1, h2, tip});
    return s.Build();
}

LevelDefinition Mushroom() {
    LevelSketch s("Mushroom");
    int cl = s.Node(-4.2f, 0.6f), sl = s.Node(-1.1f, 0.6f), sr = s.Node(1.1f, 0.6f), cr = s.Node(4.2f, 0.6f),
        bl = s.Node(-1.4f, -4.0f), br = s.Node(1.4f, -4.0f);
    s.Curve(cl, cr, {{-3.6f, 3.6f}, {0.0f, 5.4f}, {3.6f, 3.6f}});
    s.Curve(cl, sl, {{-2.6f, 0.0f}});
    s.Line(sl, sr);
    s.Curve(sr, cr, {{2.6f, 0.0f}});
    s.Curve(sl, bl, {{-1.5f, -1.8f}});
    s.Line(bl, br);
    s.Curve(br, sr, {{1.5f, -1.8f}});
    return s.Build();
}

}  // namespace

std::vector<LevelDefinition> LevelSetGenerator::Build() {
    return {Triangle(), Heart(),  Arrow(),  House(),           Envelope(),      Kite(),    Fish(),
            Star(),     Boat(),   SquareWithCross(), Mug(), Candy(), Umbrella(), HeartWithArrow(), Mushroom()};
}

}  // namespace LevelTool
