/*
 * Builds a level as nodes and the segments joining them, addressed by index. Positions are rounded
 * on entry, so later arcs are computed from the stored, rounded node positions. Arcs and rings are
 * reduced to points that Curve stores between two nodes, and paths to plain lines. Nodes must be
 * added before anything that refers to them; indexes are not checked.
 */
#include "app/levels/LevelSketch.h"

#include <cmath>

namespace LevelTool {

namespace {

// Adding or comparing cannot tell the two zeros apart, so -0.004, which rounds to negative zero,
// matches the test and is returned as plain 0.
float Round2(float v) {
    float r = std::round(v * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r;  // no "-0"
}

Engine::Vector2 Round2(Engine::Vector2 p) { return {Round2(p.x), Round2(p.y)}; }

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Counts in letters without a zero digit, hence the extra -1: 25 gives "z", 26 gives "aa" and 27
// gives "ab".
std::string LevelSketch::NextId() {
    std::string id;
    int n = m_nextId++;
    do {
        id.insert(id.begin(), char('a' + n % 26));
        n = n / 26 - 1;
    } while (n >= 0);
    return id;
}

int LevelSketch::Node(float x, float y) {
    std::string id;
    bool taken;
    // Ids given by the caller may already use a generated name, so names are drawn until one is
    // free.
    do {
        id = NextId();
        taken = false;
        for (auto& n : m_level.nodes) taken = taken || n.id == id;
    } while (taken);
    return Node(id, x, y);
}

int LevelSketch::Node(const std::string& id, float x, float y) {
    m_level.nodes.push_back({id, Round2(Engine::Vector2{x, y})});
    return int(m_level.nodes.size()) - 1;
}

int LevelSketch::Line(int a, int b) {
    m_level.segments.push_back({a, b, {}, 80.0f});
    return int(m_level.segments.size()) - 1;
}

int LevelSketch::Curve(int a, int b, std::vector<Engine::Vector2> via) {
    for (auto& p : via) p = Round2(p);
    m_level.segments.push_back({a, b, std::move(via), 80.0f});
    return int(m_level.segments.size()) - 1;
}

int LevelSketch::Arc(int a, int b, float sagitta, int viaCount) {
    const Engine::Vector2 pa = At(a), pb = At(b);
    const Engine::Vector2 d = pb - pa;
    const float c = d.Magnitude();
    const Engine::Vector2 left{-d.y / c, d.x / c};
    const Engine::Vector2 mid = (pa + pb) * 0.5f;
    const float s = std::fabs(sagitta);
    // Radius from half the chord and the sagitta: a chord of 6 with a sagitta of 1 gives (9 + 1) /
    // 2 = 5, which puts the centre 4 from the chord's middle, on the side away from the bulge.
    const float r = (c * c / 4.0f + s * s) / (2.0f * s);
    const Engine::Vector2 side = sagitta > 0 ? left : -left;
    const Engine::Vector2 centre = mid - side * (r - s);
    const float a0 = std::atan2(pa.y - centre.y, pa.x - centre.x);
    const float a1 = std::atan2(pb.y - centre.y, pb.x - centre.x);
    // Bulging left of a -> b runs clockwise around the centre.
    float sweep = a1 - a0;
    const bool clockwise = sagitta > 0;
    if (clockwise) {
        while (sweep >= 0) sweep -= 2 * kPi;
    } else {
        while (sweep <= 0) sweep += 2 * kPi;
    }
    std::vector<Engine::Vector2> via;
    // Both end nodes are left out, since the segment already names them; three points split the
    // sweep into four equal steps.
    for (int k = 1; k <= viaCount; ++k) {
        float t = a0 + sweep * float(k) / float(viaCount + 1);
        via.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    return Curve(a, b, std::move(via));
}

int LevelSketch::ArcAround(int a, int b, Engine::Vector2 centre, bool ccw, int viaCount) {
    const Engine::Vector2 pa = At(a), pb = At(b);
    // The radius comes from a alone and b supplies only an angle, so both nodes should lie equally
    // far from the centre.
    const float r = Engine::Vector2::Distance(pa, centre);
    const float a0 = std::atan2(pa.y - centre.y, pa.x - centre.x);
    const float a1 = std::atan2(pb.y - centre.y, pb.x - centre.x);
    // The raw difference can have the wrong sign: from 170 to -170 degrees it is -340, and
    // counter-clockwise one added turn makes it 20.
    float sweep = a1 - a0;
    if (ccw) {
        while (sweep <= 0) sweep += 2 * kPi;
    } else {
        while (sweep >= 0) sweep -= 2 * kPi;
    }
    if (a == b) sweep = ccw ? 2 * kPi : -2 * kPi;
    std::vector<Engine::Vector2> via;
    for (int k = 1; k <= viaCount; ++k) {
        float t = a0 + sweep * float(k) / float(viaCount + 1);
        via.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    return Curve(a, b, std::move(via));
}

void LevelSketch::Path(const std::vector<int>& nodes, bool closed) {
    for (size_t i = 0; i + 1 < nodes.size(); ++i) Line(nodes[i], nodes[i + 1]);
    // Two nodes are not closed, as that would lay a second line over the first.
    if (closed && nodes.size() > 2) Line(nodes.back(), nodes.front());
}

std::vector<int> LevelSketch::Ring(Engine::Vector2 centre, float radius, int count, float startDeg) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        float t = (startDeg + 360.0f * float(i) / float(count)) * kPi / 180.0f;
        out.push_back(Node(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)));
    }
    return out;
}

void LevelSketch::RingArcs(const std::vector<int>& ring, Engine::Vector2 centre, int viaCount) {
    // The modulo joins the last node to the first, and the arcs follow the counter-clockwise order
    // in which Ring places nodes.
    for (size_t i = 0; i < ring.size(); ++i) ArcAround(ring[i], ring[(i + 1) % ring.size()], centre, true, viaCount);
}

void LevelSketch::SetCompletion(int segment, float percentage) {
    m_level.segments[size_t(segment)].completionPercentage = percentage;
}

}  // namespace LevelTool
