/*
 * Builds a fixed list of level drawings in code. Some functions place nodes and lines by hand
 * through a LevelSketch, parameterised families such as StarPolygon and Web compute them, and
 * Moved, Bridge, WithSpur and WithChord rework finished definitions. LevelSetGenerator::Build
 * calls them and collects the results; drawings share no state. The wrappers address nodes by
 * index, so the order in which a drawing creates its nodes matters to them. A connected drawing
 * can be traced in one stroke only if no node or exactly two nodes have an odd number of lines, so
 * adding or removing a line can make it untraceable.
 */
#include "app/levels/LevelSetGenerator.h"

#include "app/levels/LevelSketch.h"

#include <algorithm>
#include <cmath>

namespace LevelTool {

namespace {

using V = Engine::Vector2;

// One closed outline: each corner has two lines, so a full stroke can start anywhere and ends
// where it began.
LevelDefinition Triangle() {
    LevelSketch s("Triangle");
    int a = s.Node(0, 4.2f), b = s.Node(-3.6f, -2.2f), c = s.Node(3.6f, -2.2f);
    s.Path({a, b, c}, true);
    return s.Build();
}

LevelDefinition Heart() {
    LevelSketch s("Heart");
    int top = s.Node(0, 2.6f), bottom = s.Node(0, -3.6f), l = s.Node(-3.8f, 2.0f), r = s.Node(3.8f, 2.0f);
    // Four curves form one loop. The right half is drawn from bottom to top, so its via points run
    // in the opposite order to the left half's; that keeps the halves mirror images.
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
    // The back of the head is split at m to give the shaft a node to join. That leaves m with
    // three lines and tail with one, so a full stroke runs between these two.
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
    // The roof adds a third line to tl and tr, while the other nodes have two. A full stroke
    // therefore starts at one of them and ends at the other.
    s.Path({tl, apex, tr});
    return s.Build();
}

LevelDefinition Envelope() {
    LevelSketch s("Envelope");
    int bl = s.Node(-4.0f, -2.2f), br = s.Node(4.0f, -2.2f), tr = s.Node(4.0f, 3.2f), tl = s.Node(-4.0f, 3.2f),
        m = s.Node(0, 0.2f);
    s.Path({bl, br, tr, tl}, true);
    // The same graph as House with the fifth node pulled inside the rectangle, so tl and tr are
    // again the two odd nodes.
    s.Path({tl, m, tr});
    return s.Build();
}

LevelDefinition Kite() {
    LevelSketch s("Kite");
    int t = s.Node(0.4f, 5.6f), r = s.Node(3.2f, 2.4f), b = s.Node(0.4f, -1.8f), l = s.Node(-2.4f, 2.4f),
        end = s.Node(-1.2f, -5.4f);
    s.Path({t, r, b, l}, true);
    // This line gives t three lines. It would make b odd as well, but the curve below adds a
    // fourth line there and moves the second odd node to its loose end.
    s.Line(t, b);
    s.Curve(b, end, {{1.4f, -2.9f}, {0.0f, -3.7f}, {0.2f, -4.6f}});
    return s.Build();
}

LevelDefinition Fish() {
    LevelSketch s("Fish");
    int nose = s.Node(-4.2f, 0.5f), tail = s.Node(2.2f, 0.5f), up = s.Node(4.2f, 2.9f), down = s.Node(4.2f, -1.9f);
    // nose and tail are joined twice, by this curve and the last one. With the two lines of the
    // triangle, tail has four, so every node is even.
    s.Curve(nose, tail, {{-2.0f, 3.0f}, {0.6f, 2.6f}});
    s.Path({tail, up, down, tail});
    s.Curve(tail, nose, {{0.6f, -1.6f}, {-2.0f, -2.0f}});
    return s.Build();
}

LevelDefinition Star() {
    LevelSketch s("Star");
    std::vector<int> p = s.Ring({0, 0.8f}, 4.2f, 5, 90);
    // Joining each point to the one two places on visits 0, 2, 4, 1, 3 and returns to 0: a single
    // closed line, because 2 and 5 share no factor. The crossings inside get no node.
    for (int i = 0; i < 5; ++i) s.Line(p[size_t(i)], p[size_t((i + 2) % 5)]);
    return s.Build();
}

LevelDefinition Boat() {
    LevelSketch s("Boat");
    int dl = s.Node(-4.2f, -1.6f), m = s.Node(0.2f, -1.6f), dr = s.Node(4.2f, -1.6f), kl = s.Node(-2.8f, -3.8f),
        kr = s.Node(2.8f, -3.8f), top = s.Node(0.2f, 5.4f);
    // The top edge of the hull is split at m so that the mast has a node to stand on. m and dr
    // have three lines each, the other nodes two.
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
    // The square and its diagonals alone give all four corners three lines, which no single stroke
    // can cover. This arc raises tl and tr to four and leaves bl and br as the two ends.
    s.Arc(tl, tr, 1.8f);
    return s.Build();
}

LevelDefinition Mug() {
    LevelSketch s("Mug");
    // h1 and h2 lie on the slanted side from tr to br: at y = 1.8 it has x = 1.8 - 0.4 * 1.8 / 6.8
    // = 1.69. Moving tr or br means recomputing both. They are the odd nodes, with three lines
    // each.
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
    // The same bulge drawn in the opposite direction bows to the other side, so the two arcs close
    // into a body. With a triangle on each side l and r have four lines, and the outer corners
    // two.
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
    // Gives top its third line and crosses the middle scallop between a and b without a node. The
    // other odd node is hook, where the handle ends.
    s.Line(top, foot);
    s.Curve(foot, hook, {{-0.5f, -5.2f}, {-1.4f, -5.0f}});
    return s.Build();
}

LevelDefinition HeartWithArrow() {
    LevelSketch s("Heart with an arrow");
    // The arrow runs through the heart and meets its outline at p and q, where the line crosses
    // the two lobes' curves.
    int top = s.Node(-0.6f, 1.8f), bottom = s.Node(-0.6f, -3.8f), l = s.Node(-3.9f, 1.2f), r = s.Node(2.7f, 1.2f),
        p = s.Node(-2.4f, -2.18f), q = s.Node(2.13f, 3.28f);
    // The outline is drawn in pieces that stop at p and q, so that the shaft is joined to it there
    // instead of just crossing it. Both get four lines, which leaves tail (one line) and m (three)
    // as the odd nodes.
    s.Curve(top, l, {{-1.2f, 3.2f}, {-2.6f, 3.7f}, {-3.7f, 2.8f}});
    s.Curve(l, p, {{-3.55f, -0.47f}});
    s.Curve(p, bottom, {{-1.54f, -3.02f}});
    s.Curve(bottom, r, {{1.0f, -2.4f}, {2.4f, -0.6f}});
    s.Curve(r, q, {{2.63f, 2.37f}});
    s.Curve(q, top, {{1.01f, 3.69f}, {-0.13f, 3.04f}});
    int tail = s.Node(-4.4f, -4.6f), m = s.Node(3.41f, 4.82f), tip = s.Node(4.3f, 5.9f), h1 = s.Node(2.83f, 5.3f),
        h2 = s.Node(3.98f, 4.34f);
    s.Line(tail, p);
    // p and q sit on the straight line from tail to m to within 0.01: at x = -2.4 it has y =
    // -2.19, at x = 2.13 it has y = 3.28. Moving either end of the shaft bends it unless p and q
    // move too.
    s.Line(p, q);
    s.Line(q, m);
    s.Path({m, h1, tip, h2, m});
    return s.Build();
}

LevelDefinition Mushroom() {
    LevelSketch s("Mushroom");
    int cl = s.Node(-4.2f, 0.6f), sl = s.Node(-1.1f, 0.6f), sr = s.Node(1.1f, 0.6f), cr = s.Node(4.2f, 0.6f),
        bl = s.Node(-1.4f, -4.0f), br = s.Node(1.4f, -4.0f);
    s.Curve(cl, cr, {{-3.6f, 3.6f}, {0.0f, 5.4f}, {3.6f, 3.6f}});
    // The underside of the cap is split at sl and sr, where the stem hangs. These two have three
    // lines, the other nodes two.
    s.Curve(cl, sl, {{-2.6f, 0.0f}});
    s.Line(sl, sr);
    s.Curve(sr, cr, {{2.6f, 0.0f}});
    s.Curve(sl, bl, {{-1.5f, -1.8f}});
    s.Line(bl, br);
    s.Curve(br, sr, {{1.5f, -1.8f}});
    return s.Build();
}

LevelDefinition Bell() {
    LevelSketch s("Bell");
    int sl = s.Node(-1.8f, 2.4f), h1 = s.Node(-0.7f, 3.5f), h2 = s.Node(0.7f, 3.5f), sr = s.Node(1.8f, 2.4f),
        rl = s.Node(-3.8f, -2.6f), rr = s.Node(3.8f, -2.6f);
    s.Curve(sl, h1, {{-1.4f, 3.2f}});
    s.Curve(h1, h2, {{0.0f, 3.75f}});
    s.Curve(h2, sr, {{1.4f, 3.2f}});
    // A second line between h1 and h2. Without it the bell is a plain closed loop; with it these
    // two nodes have three lines and become the ends of a full stroke.
    s.Arc(h1, h2, -1.1f);
    s.Curve(sr, rr, {{2.1f, -0.4f}, {3.0f, -1.9f}});
    s.Curve(rr, rl, {{0.0f, -3.4f}});
    s.Curve(rl, sl, {{-3.0f, -1.9f}, {-2.1f, -0.4f}});
    return s.Build();
}

LevelDefinition Crown() {
    LevelSketch s("Crown");
    int bl = s.Node(-3.8f, -2.8f), br = s.Node(3.8f, -2.8f), bls = s.Node(-3.8f, -1.0f), brs = s.Node(3.8f, -1.0f),
        p1 = s.Node(-4.3f, 3.6f), v1 = s.Node(-2.1f, 0.9f), p2 = s.Node(0, 4.6f), v2 = s.Node(2.1f, 0.9f),
        p3 = s.Node(4.3f, 3.6f);
    s.Line(bl, br);
    s.Path({bl, bls, p1, v1, p2, v2, p3, brs, br});
    // Crosses from side to side and gives bls and brs their third line; the rest of the drawing is
    // one closed outline.
    s.Curve(bls, brs, {{0.0f, -0.4f}});
    return s.Build();
}

LevelDefinition IceCream() {
    LevelSketch s("Ice cream");
    const V tip{0, -5.6f}, cl{-3.1f, 0.4f}, cr{3.1f, 0.4f};
    auto along = [](V a, V b, float f) { return a + (b - a) * f; };
    int t = s.Node(tip.x, tip.y), l = s.Node(cl.x, cl.y), r = s.Node(cr.x, cr.y);
    // The cone's edges are cut at 33% and 66% of the way from rim to tip, so that the zigzag has
    // nodes to end on. pl1, for one, is (-2.08, -1.58).
    V pl1 = along(cl, tip, 0.33f), pl2 = along(cl, tip, 0.66f), pr1 = along(cr, tip, 0.33f), pr2 = along(cr, tip, 0.66f);
    int l1 = s.Node(pl1.x, pl1.y), l2 = s.Node(pl2.x, pl2.y), r1 = s.Node(pr1.x, pr1.y), r2 = s.Node(pr2.x, pr2.y);
    s.Path({l, l1, l2, t, r2, r1, r});
    // The zigzag starts at l1 and ends at r2, adding one line to each of them and two to r1 and
    // l2. So l1 and r2 have three lines and are the ends of a full stroke.
    s.Path({l1, r1, l2, r2});
    s.Curve(r, l, {{3.3f, 2.4f}, {1.7f, 4.1f}, {-1.7f, 4.1f}, {-3.3f, 2.4f}});
    return s.Build();
}

LevelDefinition Tent() {
    LevelSketch s("Tent");
    int bl = s.Node(-4.0f, -3.4f), br = s.Node(4.0f, -3.4f), a = s.Node(0, 2.2f), d1 = s.Node(-1.3f, -3.4f),
        d2 = s.Node(1.3f, -3.4f), da = s.Node(0, -0.6f), f2 = s.Node(0, 4.0f), p = s.Node(0, 5.6f),
        f1 = s.Node(2.8f, 4.9f);
    // The path ends at bl, where it began, so it gives each of its nodes two lines. The pole then
    // adds a third to a, and f2 gets three from the pole's two parts and the flag.
    s.Path({bl, a, br, d2, da, d1, bl});
    s.Path({a, f2, p});
    s.Curve(p, f1, {{1.4f, 5.6f}});
    s.Curve(f1, f2, {{1.4f, 4.2f}});
    return s.Build();
}

LevelDefinition Lighthouse() {
    LevelSketch s("Lighthouse");
    int bl = s.Node(-2.2f, -4.8f), br = s.Node(2.2f, -4.8f), s1l = s.Node(-1.8f, -1.6f), s1r = s.Node(1.8f, -1.6f),
        tl = s.Node(-1.3f, 1.6f), tr = s.Node(1.3f, 1.6f), ll = s.Node(-1.3f, 3.4f), lr = s.Node(1.3f, 3.4f),
        apex = s.Node(0, 5.2f);
    s.Path({bl, br, s1r, tr, lr, apex, ll, tl, s1l, bl});
    // The outline above is closed, so this cross line makes s1l and s1r the only odd nodes.
    s.Curve(s1l, s1r, {{0.0f, -1.2f}});
    return s.Build();
}

LevelDefinition Key() {
    LevelSketch s("Key");
    const V c{-2.6f, 0.5f};
    // The nodes cut a circle of radius 1.6 around c at 0, 120 and 240 degrees; n2, for example, is
    // c + (-0.8, 1.39). n1 is also where the shaft joins.
    int n1 = s.Node(-1.0f, 0.5f), n2 = s.Node(-3.4f, 1.89f), n3 = s.Node(-3.4f, -0.89f);
    s.ArcAround(n1, n2, c, true, 2);
    s.ArcAround(n2, n3, c, true, 2);
    s.ArcAround(n3, n1, c, true, 2);
    int s1 = s.Node(0.9f, 0.5f), s2 = s.Node(2.5f, 0.5f), e = s.Node(4.3f, 0.5f), t1 = s.Node(1.7f, -1.2f),
        u1 = s.Node(3.0f, -1.6f), u2 = s.Node(3.9f, -1.6f);
    s.Path({n1, s1, s2, e});
    // The two teeth share s2, which thereby gets four lines. n1 and s1 have three each and are the
    // odd nodes.
    s.Path({s1, t1, s2});
    s.Path({s2, u1, u2, e});
    return s.Build();
}

LevelDefinition Rocket() {
    LevelSketch s("Rocket");
    int n = s.Node(0, 5.8f), l = s.Node(-1.4f, 2.8f), r = s.Node(1.4f, 2.8f), ls = s.Node(-1.4f, -1.0f),
        rs = s.Node(1.4f, -1.0f), bl = s.Node(-1.4f, -3.0f), br = s.Node(1.4f, -3.0f), fl = s.Node(-3.2f, -3.9f),
        fr = s.Node(3.2f, -3.9f);
    s.Curve(n, l, {{-1.05f, 4.6f}});
    s.Curve(n, r, {{1.05f, 4.6f}});
    s.Path({l, ls, bl, br, rs, r});
    s.Path({ls, fl, bl});
    s.Path({rs, fr, br});
    // A second line between bl and br, next to the straight one in the path above. It brings both
    // to four lines, so that only ls and rs, with three, are odd.
    s.Curve(bl, br, {{-0.8f, -4.3f}, {0.0f, -5.6f}, {0.8f, -4.3f}});
    return s.Build();
}

LevelDefinition Butterfly() {
    LevelSketch s("Butterfly");
    int h = s.Node(0, 2.4f), m = s.Node(0, 0.4f), d = s.Node(0, -2.8f), ul = s.Node(-4.2f, 4.4f),
        ur = s.Node(4.2f, 4.4f), ll = s.Node(-3.6f, -3.4f), lr = s.Node(3.6f, -3.4f), a1 = s.Node(-1.5f, 5.6f),
        a2 = s.Node(1.5f, 5.6f);
    s.Curve(h, ul, {{-1.4f, 4.0f}});
    s.Curve(ul, m, {{-4.0f, 1.4f}});
    s.Curve(h, ur, {{1.4f, 4.0f}});
    s.Curve(ur, m, {{4.0f, 1.4f}});
    s.Curve(m, ll, {{-2.8f, -0.3f}});
    s.Curve(ll, d, {{-1.6f, -3.9f}});
    s.Curve(m, lr, {{2.8f, -0.3f}});
    s.Curve(lr, d, {{1.6f, -3.9f}});
    // The body is split at m, where all four wings meet. The counts are five lines at h, six at m
    // and three at d, so a full stroke runs between h and d.
    s.Line(h, m);
    s.Line(m, d);
    s.Curve(h, a1, {{-0.5f, 4.0f}, {-1.3f, 4.9f}});
    s.Curve(a1, a2, {{0.0f, 4.7f}});
    s.Curve(a2, h, {{1.3f, 4.9f}, {0.5f, 4.0f}});
    return s.Build();
}

LevelDefinition Tree() {
    LevelSketch s("Tree");
    int l1 = s.Node(-4.0f, -2.6f), p1 = s.Node(-1.6f, -0.4f), l2 = s.Node(-3.2f, -0.4f), p2 = s.Node(-1.2f, 1.9f),
        l3 = s.Node(-2.3f, 1.9f), apex = s.Node(0, 5.4f), r3 = s.Node(2.3f, 1.9f), q2 = s.Node(1.2f, 1.9f),
        r2 = s.Node(3.2f, -0.4f), q1 = s.Node(1.6f, -0.4f), r1 = s.Node(4.0f, -2.6f), t2 = s.Node(0.7f, -2.6f),
        t1 = s.Node(-0.7f, -2.6f), b1 = s.Node(-0.7f, -5.0f), b2 = s.Node(0.7f, -5.0f);
    s.Path({t1, l1, p1, l2, p2, l3, apex, r3, q2, r2, q1, r1, t2, b2, b1, t1});
    // The path above returns to t1 and gives each node two lines. This garland adds a third to p1
    // and q2, the ends of a full stroke.
    s.Curve(p1, q2, {{-0.3f, 0.1f}, {0.6f, 0.9f}});
    return s.Build();
}

LevelDefinition Car() {
    LevelSketch s("Car");
    int f = s.Node(-4.3f, -1.6f), fh = s.Node(-4.3f, 0.2f), ws = s.Node(-2.0f, 0.5f), rf = s.Node(-1.0f, 2.4f),
        rr = s.Node(2.0f, 2.4f), bw = s.Node(3.0f, 0.5f), tr = s.Node(4.3f, 0.2f), r = s.Node(4.3f, -1.6f);
    s.Path({f, fh, ws, rf, rr, bw, tr, r});
    s.Line(ws, bw);
    // Carries the end of the ground line from wheel to wheel: f to the first a, the first b to the
    // second a, and after the loop the second b to r.
    int last = f;
    for (float cx : {-2.3f, 2.3f}) {
        int a = s.Node(cx - 0.9f, -1.6f), b = s.Node(cx + 0.9f, -1.6f), c = s.Node(cx, -2.5f);
        s.Line(last, a);
        // For cx = -2.3, a and b are at x = -3.2 and -1.4. Each gets an upper arc, the straight
        // line, a lower arc to c and the ground line, four in all, so the wheels stay even. The
        // odd nodes are ws and bw.
        s.ArcAround(a, b, {cx, -1.6f}, false, 2);
        s.Line(a, b);
        s.ArcAround(a, c, {cx, -1.6f}, true, 1);
        s.ArcAround(c, b, {cx, -1.6f}, true, 1);
        last = b;
    }
    s.Line(last, r);
    return s.Build();
}

LevelDefinition Castle(bool flag) {
    LevelSketch s(flag ? "Castle with a flag" : "Castle");
    // The order of the points carries meaning: the last two flank the gate and index 6 holds the
    // flag pole. A point inserted ahead of index 6 would shift the pole to another corner.
    const std::vector<V> outline = {{-4.2f, -4.0f}, {-4.2f, 3.0f}, {-3.5f, 3.0f}, {-3.5f, 2.3f}, {-2.7f, 2.3f},
                                    {-2.7f, 3.0f},  {-2.0f, 3.0f}, {-2.0f, 1.0f}, {-1.2f, 1.0f}, {-1.2f, 1.7f},
                                    {-0.4f, 1.7f},  {-0.4f, 1.0f}, {0.4f, 1.0f},  {0.4f, 1.7f},  {1.2f, 1.7f},
                                    {1.2f, 1.0f},   {2.0f, 1.0f},  {2.0f, 3.0f},  {2.7f, 3.0f},  {2.7f, 2.3f},
                                    {3.5f, 2.3f},   {3.5f, 3.0f},  {4.2f, 3.0f},  {4.2f, -4.0f}, {1.0f, -4.0f},
                                    {-1.0f, -4.0f}};
    std::vector<int> n;
    for (V p : outline) n.push_back(s.Node(p.x, p.y));
    for (size_t i = 0; i + 1 < n.size(); ++i) {
        // With 26 points this is i = 24, the line from (1, -4) to (-1, -4), drawn as the arch of
        // the gate.
        if (i == n.size() - 2)
            s.Curve(n[i], n[i + 1], {{0.9f, -2.4f}, {0.0f, -1.8f}, {-0.9f, -2.4f}});
        else
            s.Line(n[i], n[i + 1]);
    }
    // Closes the outline. Without the flag the castle is a single loop with two lines at every
    // node.
    s.Line(n.back(), n.front());
    if (flag) {
        // A pole on the left tower's inner merlon with a pennant.
        int f2 = s.Node(-2.35f, 4.3f), p = s.Node(-2.35f, 5.6f), f1 = s.Node(-0.2f, 5.0f);
        // The pole and pennant give n[6] and f2 three lines each, so with the flag a full stroke
        // has to run between them.
        s.Path({n[6], f2, p});
        s.Curve(p, f1, {{-1.3f, 5.5f}});
        s.Curve(f1, f2, {{-1.3f, 4.4f}});
    }
    return s.Build();
}

// ---- geometric families ----------------------------------------------------------------

constexpr V kCentre{0, 0.5f};

// A regular polygon with its star polygons: every `steps` value joins each corner to the one
// that many places on.
LevelDefinition StarPolygon(const char* name, int n, std::vector<int> steps, float radius = 4.3f, V centre = kCentre) {
    LevelSketch s(name);
    std::vector<int> p = s.Ring(centre, radius, n, 90);
    for (int k : steps) {
        // Started afresh for each step, since a mark only says that a corner has drawn its line of
        // this step. A step other than n / 2 adds two lines to each corner and so keeps it even; n
        // / 2 adds just one.
        std::vector<uint8_t> done(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            // For an even n and k = n / 2 each diameter appears once.
            int j = (i + k) % n;
            // With n = 6 and k = 3, i = 0 draws 0-3; at i = 3, j is 0 and already done, so the
            // same line is not drawn back.
            if (2 * k == n && done[size_t(j)]) continue;
            done[size_t(i)] = 1;
            s.Line(p[size_t(i)], p[size_t(j)]);
        }
    }
    return s.Build();
}

// A star polygon whose points are joined by the arcs of the circle through them.
LevelDefinition StarInCircle(const char* name, int n, int step) {
    LevelSketch s(name);
    std::vector<int> p = s.Ring(kCentre, 4.2f, n, 90);
    // Each point gets two chords here and two arcs below, four lines in all. If n and step share a
    // factor the chords fall apart into several stars, and the arcs are what connects them.
    for (int i = 0; i < n; ++i) s.Line(p[size_t(i)], p[size_t((i + step) % n)]);
    s.RingArcs(p, kCentre, 2);
    return s.Build();
}

// Petals (two arcs each) from the centre, or from the nodes of an inner ring, out to tips on a
// ring; the tips (and the inner nodes) joined by arcs. `petal` is the half-width of a petal as a
// fraction of its length; petals narrower than their share of the circle do not overlap.
LevelDefinition Flower(const char* name, int n, float radius, float petal, float innerRadius = 0.0f) {
    LevelSketch s(name);
    // Created before the roots, so the tips hold indices 0 to n - 1. Build relies on this for
    // "Flower on a stem", which hangs on tip 3, the lowest of six.
    std::vector<int> tips = s.Ring(kCentre, radius, n, 90);
    std::vector<int> roots;
    if (innerRadius > 0) {
        roots = s.Ring(kCentre, innerRadius, n, 90);
        s.RingArcs(roots, kCentre, 1);
    } else {
        // The centre node is created once and its index repeated, so all petals share it and it
        // collects 2 * n lines.
        roots.assign(size_t(n), s.Node(kCentre.x, kCentre.y));
    }
    for (int i = 0; i < n; ++i) {
        const int root = roots[size_t(i)], tip = tips[size_t(i)];
        const float length = Engine::Vector2::Distance(s.At(root), s.At(tip));
        // Drawing the second arc back from tip to root puts it on the other side of the axis and
        // closes the petal. A length of 4.2 with petal 0.13 gives a bulge of 0.546.
        s.Arc(root, tip, petal * length, 2);
        s.Arc(tip, root, petal * length, 2);
    }
    s.RingArcs(tips, kCentre, 2);
    return s.Build();
}

// Two polygons, one turned by half a step, joined by a zigzag band.
LevelDefinition Antiprism(const char* name, int n, float outer, float inner, bool curvedInner = false) {
    LevelSketch s(name);
    std::vector<int> o = s.Ring(kCentre, outer, n, 90);
    // The half step puts inner node i between outer nodes i and i + 1: for n = 5 these are at 126,
    // 90 and 162 degrees.
    std::vector<int> in = s.Ring(kCentre, inner, n, 90 + 180.0f / float(n));
    for (int i = 0; i < n; ++i) {
        s.Line(o[size_t(i)], o[size_t((i + 1) % n)]);
        if (curvedInner)
            s.ArcAround(in[size_t(i)], in[size_t((i + 1) % n)], kCentre, true, 1);
        else
            s.Line(in[size_t(i)], in[size_t((i + 1) % n)]);
        // These two lines join inner node i to both its outer neighbours. Each node ends up with
        // two ring lines and two band lines, so a full stroke can start at any of them.
        s.Line(o[size_t(i)], in[size_t(i)]);
        s.Line(in[size_t(i)], o[size_t((i + 1) % n)]);
    }
    return s.Build();
}

// A triangle cut into k * k small ones; every node has an even number of lines.
LevelDefinition TriangleLattice(const char* name, int k, float side = 8.8f) {
    LevelSketch s(name);
    // The factor is half the square root of 3, the height of an equilateral triangle with side 1.
    const float h = side * 0.8660254f;
    const V base{-side / 2, kCentre.y - h / 2 + 0.1f};
    // Row 0 is the base with k + 1 nodes and each row above has one fewer. For k = 4 the apex is
    // therefore index 14, the node Build passes to WithSpur for "Triangle on a string".
    std::vector<std::vector<int>> id(size_t(k) + 1);
    for (int row = 0; row <= k; ++row)
        for (int i = 0; i <= k - row; ++i) {
            // Each row starts half a small triangle further right, so its nodes stand above the
            // middles of the lines below.
            float x = base.x + side * (float(i) + 0.5f * float(row)) / float(k);
            float y = base.y + h * float(row) / float(k);
            id[size_t(row)].push_back(s.Node(x, y));
        }
    for (int row = 0; row <= k; ++row)
        for (int i = 0; i <= k - row; ++i) {
            if (i + 1 <= k - row) s.Line(id[size_t(row)][size_t(i)], id[size_t(row)][size_t(i + 1)]);
            // Each node but the last of its row is the left foot of an upright small triangle,
            // whose two upper sides are drawn here. The triangles pointing down need no lines of
            // their own. For k = 3 that is 6 horizontal lines and 12 sides.
            if (row + 1 <= k && i <= k - row - 1) {
                s.Line(id[size_t(row)][size_t(i)], id[size_t(row + 1)][size_t(i)]);
                s.Line(id[size_t(row)][size_t(i + 1)], id[size_t(row + 1)][size_t(i)]);
            }
        }
    return s.Build();
}

// Lenses in a row, held together by a line underneath from the first node to the last.
LevelDefinition Chain(const char* name, int lenses, float bulge) {
    LevelSketch s(name);
    const float width = 8.4f, y = 1.4f;
    std::vector<int> n;
    // One node more than there are lenses: three lenses put them at x = -4.2, -1.4, 1.4 and 4.2.
    for (int i = 0; i <= lenses; ++i) n.push_back(s.Node(-width / 2 + width * float(i) / float(lenses), y));
    for (int i = 0; i < lenses; ++i) {
        s.Arc(n[size_t(i)], n[size_t(i + 1)], bulge, 2);
        s.Arc(n[size_t(i + 1)], n[size_t(i)], bulge, 2);
    }
    // Adds a third line to the first and last node, while those between have four. A full stroke
    // therefore starts at one end of the chain and finishes at the other.
    s.Curve(n.back(), n.front(), {{3.2f, -2.6f}, {0.0f, -3.6f}, {-3.2f, -2.6f}});
    return s.Build();
}

// A web: spokes through `rings` rings of nodes, the outer ring doubled by scallops between
// pairs of spokes so that every node has an even number of threads.
LevelDefinition Web(const char* name, int spokes, int rings, float radius) {
    LevelSketch s(name);
    // The centre is node 0 and the rings follow from the inside out. It meets one line per spoke,
    // so it is even only for an even number of spokes.
    int c = s.Node(kCentre.x, kCentre.y);
    std::vector<std::vector<int>> ring;
    for (int r = 1; r <= rings; ++r) ring.push_back(s.Ring(kCentre, radius * float(r) / float(rings), spokes, 90));
    for (int i = 0; i < spokes; ++i) {
        int last = c;
        for (auto& rr : ring) {
            s.Line(last, rr[size_t(i)]);
            last = rr[size_t(i)];
        }
    }
    for (auto& rr : ring)
        for (int i = 0; i < spokes; ++i) {
            // Threads sag towards the centre, as webs do.
            const float chord = Engine::Vector2::Distance(s.At(rr[size_t(i)]), s.At(rr[size_t((i + 1) % spokes)]));
            // For six spokes at radius 4.3 the chord is 4.3 too, and the thread sags by 0.52.
            s.Arc(rr[size_t(i)], rr[size_t((i + 1) % spokes)], 0.12f * chord, 1);
        }
    auto& outer = ring.back();
    // Takes the spokes in pairs, 0-1, 2-3 and so on, so each outer node gets exactly one scallop
    // and goes from three lines to four. `spokes` has to be even: otherwise the last i + 1 runs
    // past the ring.
    for (int i = 0; i < spokes; i += 2) {
        const float chord = Engine::Vector2::Distance(s.At(outer[size_t(i)]), s.At(outer[size_t(i + 1)]));
        // The negative bulge bows away from the centre, opposite to the sagging thread between the
        // same two nodes.
        s.Arc(outer[size_t(i)], outer[size_t(i + 1)], -0.22f * chord, 2);
    }
    return s.Build();
}

// Rings that overlap their neighbours: one of the two points where two rings meet is a node,
// the other a crossing. Each ring gets nodes of its own so that no two nodes are joined only by
// the two halves of one ring.
struct RingSpec {
    V centre;
    float radius;
};

LevelDefinition LinkedRings(const char* name, const std::vector<RingSpec>& rings, bool upperJoin) {
    LevelSketch s(name);
    const float kPi = 3.14159265f;
    // Node angles per ring.
    std::vector<std::vector<std::pair<float, int>>> onRing(rings.size());
    auto angleOn = [&](size_t r, V p) { return std::atan2(p.y - rings[r].centre.y, p.x - rings[r].centre.x); };
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const RingSpec &a = rings[i], &b = rings[i + 1];
        const V d = b.centre - a.centre;
        const float dist = d.Magnitude();
        // x is the distance from a's centre, along the line of centres, to the chord through both
        // meeting points; y is half that chord. For the first two of "Five rings" dist is 2.343
        // and both radii are 1.45, so x = 1.172 and y = 0.854. Neighbouring rings need different
        // centres, because dist is a divisor.
        const float x = (dist * dist + a.radius * a.radius - b.radius * b.radius) / (2 * dist);
        // Rounding can push the difference slightly below zero when two rings just touch; the
        // clamp then gives y = 0 instead of a NaN.
        const float y = std::sqrt(std::max(0.0f, a.radius * a.radius - x * x));
        const V u = d / dist, perp{-u.y, u.x};
        // Alternate which of the two meeting points is the node, so that the chain interlocks.
        const bool up = ((i % 2) == 0) == upperJoin;
        const V p = a.centre + u * x + perp * (up ? y : -y);
        int node = s.Node(p.x, p.y);
        // Both rings list the same node, each under the angle seen from its own centre. The shared
        // index is what connects them: two arcs of each ring meet there, so the node is even.
        onRing[i].push_back({angleOn(i, p), node});
        onRing[i + 1].push_back({angleOn(i + 1, p), node});
    }
    for (size_t r = 0; r < rings.size(); ++r) {
        // Fill each ring up to three nodes, placed in the widest gaps.
        while (onRing[r].size() < 3) {
            auto& list = onRing[r];
            // Sorted in every pass, because the gap search compares neighbours by angle and the
            // previous pass appended its node at the end.
            std::sort(list.begin(), list.end());
            float bestGap = -1, at = 0;
            for (size_t k = 0; k < list.size(); ++k) {
                float a0 = list[k].first;
                // Behind the last node the gap wraps round to the first, hence the full turn. With
                // a single node the gap is the whole circle, and the new node lands opposite it.
                float a1 = k + 1 < list.size() ? list[k + 1].first : list[0].first + 2 * kPi;
                if (a1 - a0 > bestGap) {
                    bestGap = a1 - a0;
                    at = a0 + (a1 - a0) / 2;
                }
            }
            // A ring without any node offers no gap to search, so its first one goes to the top.
            if (list.empty()) at = kPi / 2;
            V p = rings[r].centre + V{std::cos(at), std::sin(at)} * rings[r].radius;
            // `at` can exceed pi after a wrapped gap. Taking it through atan2 brings it back to
            // the range angleOn produces, which the sorting depends on.
            list.push_back({std::atan2(std::sin(at), std::cos(at)), s.Node(p.x, p.y)});
        }
        auto& list = onRing[r];
        // Once sorted, each node is joined to the next by angle, and the modulo leads the last one
        // back to the first.
        std::sort(list.begin(), list.end());
        for (size_t k = 0; k < list.size(); ++k)
            s.ArcAround(list[k].second, list[(k + 1) % list.size()].second, rings[r].centre, true, 2);
    }
    return s.Build();
}

// A grid of cells; the nodes on the border next to each corner (three lines each) are paired up
// by the corner cells' diagonals.
LevelDefinition Grid(const char* name, int cols, int rows, float cell) {
    LevelSketch s(name);
    const float x0 = -cell * float(cols) / 2, y0 = kCentre.y - cell * float(rows) / 2;
    // g[i][j] is column i, row j. Nodes are created column by column, so their index is i * (rows
    // + 1) + j. In the 3 by 3 grid, nodes 5 and 10, which Build passes to WithChord, are (1, 1)
    // and (2, 2), opposite corners of the middle cell.
    std::vector<std::vector<int>> g(size_t(cols) + 1);
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j <= rows; ++j) g[size_t(i)].push_back(s.Node(x0 + cell * float(i), y0 + cell * float(j)));
    for (int i = 0; i <= cols; ++i)
        for (int j = 0; j <= rows; ++j) {
            if (i < cols) s.Line(g[size_t(i)][size_t(j)], g[size_t(i + 1)][size_t(j)]);
            if (j < rows) s.Line(g[size_t(i)][size_t(j)], g[size_t(i)][size_t(j + 1)]);
        }
    // Each corner cell's diagonal joins the two border nodes next to that corner.
    s.Line(g[0][1], g[1][0]);
    // On a 3 by 3 grid the four diagonals reach all eight border nodes that are not corners, and
    // every node is even. At 4 by 3, g[2][0] and g[2][3] keep three lines and become the ends of a
    // full stroke; a fifth column would leave four odd nodes.
    s.Line(g[size_t(cols - 1)][0], g[size_t(cols)][1]);
    s.Line(g[0][size_t(rows - 1)], g[1][size_t(rows)]);
    s.Line(g[size_t(cols - 1)][size_t(rows)], g[size_t(cols)][size_t(rows - 1)]);
    return s.Build();
}

// Two drawings whose every node is even, joined by one bridge: the stroke must finish one side
// before it crosses.
LevelDefinition Bridge(const char* name, LevelDefinition a, LevelDefinition b, int fromNode, int toNode,
                       std::vector<V> via) {
    LevelDefinition out;
    out.name = name;
    out.nodes = a.nodes;
    out.segments = a.segments;
    // Read before the loop below lengthens out.nodes; it is the index that b's first node
    // receives.
    const int offset = int(out.nodes.size());
    for (auto n : b.nodes) {
        // Two drawings from the same function carry the same ids, and the suffix tells them apart.
        n.id += "2";
        out.nodes.push_back(n);
    }
    for (auto seg : b.segments) {
        seg.from += offset;
        seg.to += offset;
        out.segments.push_back(seg);
    }
    // fromNode counts within a, toNode within b before the shift: in "Twin stars" a has five
    // nodes, so toNode 0 becomes 5. The bridge makes its two ends the only odd nodes, so a full
    // stroke starts at one of them.
    out.segments.push_back({fromNode, toNode + offset, std::move(via), 80.0f});
    return out;
}

LevelDefinition Moved(LevelDefinition level, V by, float scale = 1.0f) {
    auto move = [&](V p) {
        // Scales about the origin first and shifts afterwards, so `by` is not scaled. The result
        // is rounded to hundredths: y = -1.3919 moved by 3.3 becomes 1.91.
        V q = p * scale + by;
        return V{std::round(q.x * 100.0f) / 100.0f, std::round(q.y * 100.0f) / 100.0f};
    };
    for (auto& n : level.nodes) n.pos = move(n.pos);
    for (auto& seg : level.segments)
        for (auto& v : seg.via) v = move(v);
    return level;
}

// A branch to a dead end from `node`: it ends the stroke if taken before everything else.
LevelDefinition WithSpur(LevelDefinition level, const char* name, int node, V end, std::vector<V> via = {}) {
    level.name = name;
    std::string id = "tail";
    // The node goes in first, so that nodes.size() - 1 in the next line is its index. If all nodes
    // were even before, `node` and the new end are now the two odd ones, and a full stroke must
    // run between them.
    level.nodes.push_back({id, end});
    level.segments.push_back({node, int(level.nodes.size()) - 1, std::move(via), 80.0f});
    return level;
}

// A chord between two nodes, crossing whatever lies between them.
LevelDefinition WithChord(LevelDefinition level, const char* name, int a, int b, std::vector<V> via = {}) {
    level.name = name;
    // No node is added where the chord crosses other lines. It changes a and b from even to odd or
    // back, so on an all-even drawing they become the ends of a full stroke.
    level.segments.push_back({a, b, std::move(via), 80.0f});
    return level;
}

LevelDefinition NestedSquares(const char* name, int depth) {
    LevelSketch s(name);
    // Each square's corners sit on the middles of the sides of the one around it.
    std::vector<V> corners = {{4.2f, 4.7f}, {-4.2f, 4.7f}, {-4.2f, -3.7f}, {4.2f, -3.7f}};
    std::vector<int> ids;
    for (V c : corners) ids.push_back(s.Node(c.x, c.y));
    for (int level = 0; level < depth; ++level) {
        std::vector<V> mids;
        std::vector<int> midIds;
        for (size_t i = 0; i < 4; ++i) {
            // Middle i lies between corners i and i + 1, so the middles keep the corners' order
            // and can serve as corners in the next pass. The sides shrink from 8.4 to 5.94 to 4.2.
            V m = (corners[i] + corners[(i + 1) % 4]) * 0.5f;
            mids.push_back(m);
            midIds.push_back(s.Node(m.x, m.y));
        }
        for (size_t i = 0; i < 4; ++i) {
            // Each side is drawn as two halves meeting at the middle node, which is what ties the
            // inner square to the outer one.
            s.Line(ids[i], midIds[i]);
            s.Line(midIds[i], ids[(i + 1) % 4]);
        }
        corners = mids;
        ids = midIds;
    }
    // The innermost square has no middles and is drawn with whole sides. `depth` counts the
    // squares around it, so depth 2 gives three squares and 8 + 8 + 4 = 20 lines.
    s.Path(ids, true);
    return s.Build();
}

}  // namespace

// The order of the calls is the order of the returned list. Drawings that serve only as material
// for WithSpur, WithChord or Bridge are given an empty name, since the wrapper sets the final one.
std::vector<LevelDefinition> LevelSetGenerator::Build() {
    std::vector<LevelDefinition> set;
    set.push_back(Triangle());
    set.push_back(Heart());
    set.push_back(Arrow());
    set.push_back(House());
    set.push_back(Envelope());
    set.push_back(Star());
    set.push_back(Kite());
    set.push_back(Fish());
    set.push_back(Boat());
    set.push_back(Mug());
    set.push_back(Bell());
    set.push_back(Mushroom());
    set.push_back(Umbrella());
    set.push_back(SquareWithCross());
    set.push_back(Candy());
    set.push_back(Crown());
    set.push_back(Lighthouse());
    set.push_back(Tent());
    set.push_back(IceCream());
    set.push_back(StarPolygon("Pentagon star", 5, {1, 2}));
    set.push_back(Key());
    set.push_back(StarInCircle("Star in a circle", 5, 2));
    set.push_back(Chain("Chain", 3, 1.3f));
    // Corner 2 of the pentagon is at 90 + 2 * 72 = 234 degrees, the lower left, on the side where
    // the string leaves.
    set.push_back(WithSpur(StarPolygon("", 5, {1, 2}, 3.6f, {0, 1.4f}), "Star on a string", 2, {-3.9f, -5.4f},
                           {{-2.6f, -3.4f}, {-3.6f, -4.2f}}));
    set.push_back(Tree());
    set.push_back(StarPolygon("Hexagram", 6, {1, 2}));
    set.push_back(StarPolygon("Heptagram", 7, {1, 2}));
    set.push_back(HeartWithArrow());
    set.push_back(Rocket());
    set.push_back(Butterfly());
    set.push_back(StarPolygon("Octagram", 8, {1, 3}));
    set.push_back(NestedSquares("Nested squares", 2));
    set.push_back(TriangleLattice("Triangle of triangles", 3));
    set.push_back(Antiprism("Pentagon ring", 5, 4.3f, 2.3f));
    set.push_back(Castle(false));
    set.push_back(Bridge("Twin stars", StarPolygon("", 5, {1, 2}, 2.3f, {0, 4.3f}),
                         StarPolygon("", 5, {1, 2}, 2.3f, {0, -3.3f}), 2, 0, {{-0.9f, 0.2f}}));
    set.push_back(Car());
    set.push_back(StarPolygon("Decagram", 10, {1, 3}));
    set.push_back(Castle(true));
    set.push_back(Flower("Flower", 5, 4.2f, 0.13f));
    set.push_back(LinkedRings("Five rings",
                              {{{-3.0f, 2.0f}, 1.45f},
                               {{-1.5f, 0.2f}, 1.45f},
                               {{0.0f, 2.0f}, 1.45f},
                               {{1.5f, 0.2f}, 1.45f},
                               {{3.0f, 2.0f}, 1.45f}},
                              false));
    set.push_back(Grid("Window", 3, 3, 2.6f));
    set.push_back(WithChord(Grid("", 3, 3, 2.6f), "Window with a diagonal", 5, 10));
    set.push_back(NestedSquares("Deep squares", 3));
    set.push_back(Antiprism("Hexagon ring", 6, 4.3f, 2.6f, true));
    set.push_back(WithSpur(TriangleLattice("", 4), "Triangle on a string", 14, {0, 6.6f}, {{-0.5f, 5.6f}}));
    set.push_back(Antiprism("Heptagon ring", 7, 4.3f, 2.8f));
    set.push_back(StarPolygon("Seven-point web", 7, {1, 2, 3}));
    set.push_back(Flower("Six petals", 6, 4.2f, 0.11f));
    set.push_back(Grid("Big window", 4, 3, 2.2f));
    set.push_back(TriangleLattice("Big triangle", 4));
    set.push_back(Web("Spider web", 6, 2, 4.3f));
    set.push_back(StarPolygon("Twelve-point star", 12, {1, 5}));
    set.push_back(Antiprism("Octagon ring", 8, 4.3f, 3.0f, true));
    {
        LevelDefinition top = Moved(TriangleLattice("", 3, 4.6f), {0, 3.3f});
        LevelDefinition bottom = Moved(TriangleLattice("", 3, 4.6f), {0, -3.6f});
        // Joins the lower left corner of the top lattice, node 0, to the apex of the bottom one,
        // its last node: 9 of ten, stored as 19. `bottom` is passed as a copy because its size is
        // read in the same call.
        set.push_back(Bridge("Twin triangles", top, bottom, 0, int(bottom.nodes.size()) - 1, {{-1.6f, 0.2f}}));
    }
    set.push_back(Antiprism("Nonagon ring", 9, 4.3f, 3.1f));
    set.push_back(Flower("Daisy", 6, 4.3f, 0.35f, 1.8f));
    set.push_back(StarPolygon("Nonagram", 9, {1, 2, 4}));
    set.push_back(Web("Great web", 8, 2, 4.3f));
    set.push_back(Web("Deep web", 6, 3, 4.3f));
    set.push_back(WithSpur(Flower("", 6, 3.9f, 0.2f, 1.2f), "Flower on a stem", 3, {-1.0f, -5.8f}, {{-0.2f, -4.7f}}));
    set.push_back(TriangleLattice("Grand triangle", 5));
    set.push_back(WithSpur(Web("", 8, 2, 4.0f), "Web on a thread", 13, {0.0f, 6.6f}));
    set.push_back(Web("Grand web", 8, 3, 4.3f));
    return set;
}

}  // namespace LevelTool
