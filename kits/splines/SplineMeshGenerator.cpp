/*
 * Turns a spline's samples into rings of vertices joined by quads, then shows part of the stroke
 * by reshaping a few rings and narrowing the index range. Setters mark the mesh as stale; Tick,
 * run at the chosen update timing, calls Rebuild, which captures frames, percents and the
 * world-to-local map and ends in ApplyClip. A clip change on a built mesh goes straight to
 * ApplyClip. m_vertices mirrors the mesh and is altered by clips, while m_bodyVertices keeps the
 * unclipped rings from which the next clip restores it.
 */
#include "kits/splines/SplineMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/log/Debug.h"
#include "engine/math/Mathf.h"
#include "kits/splines/FixedStep.h"
#include "kits/splines/SplineComputer.h"

namespace Splines {
namespace {

using Engine::Vector3;

// The fallback covers vectors with no usable direction, such as the cross product of a forward
// along z with the z axis, or the midpoint of two opposite directions.
Vector3 NormalizedOr(const Vector3& v, const Vector3& fallback) {
    float m = v.Magnitude();
    return m > 1e-9f ? v / m : fallback;
}

}  // namespace

SplineMeshGenerator::SplineMeshGenerator() : m_mesh(std::make_shared<Engine::Mesh>()) {}

void SplineMeshGenerator::Awake() {
    if (!m_spline && gameObject()) SetSpline(gameObject()->GetComponentInParent<SplineComputer>());
    meshRenderer();
}

// Attachment is tried once per generator: if the handle later yields null, this returns null
// instead of adding another renderer.
Engine::MeshRenderer* SplineMeshGenerator::meshRenderer() {
    if (Engine::MeshRenderer* r = m_renderer.Get()) return r;
    if (!gameObject() || m_rendererAttached) return nullptr;
    m_rendererAttached = true;
    Engine::MeshRenderer* r = GetComponent<Engine::MeshRenderer>();
    if (!r) r = gameObject()->AddComponent<Engine::MeshRenderer>();
    m_renderer = r;
    bool taken = false;
    for (SplineMeshGenerator* other : gameObject()->GetComponents<SplineMeshGenerator>())
        if (other != this && other->m_mesh == r->mesh) taken = true;
    if (taken) {
        // One renderer draws one mesh: a second generator on the object keeps its own.
        Engine::Debug::LogWarning("Spline mesh on '" + gameObject()->name +
                                  "': the object's MeshRenderer already draws another spline mesh");
    } else if (r->mesh && r->mesh != m_mesh) {
        // Adopt the renderer's mesh so that whoever gave it one sees the stroke in it.
        m_mesh = r->mesh;
        // Anything built so far went into the previous mesh, so the adopted one needs a full
        // build. A caller that copied mesh() earlier still holds the previous one.
        m_needsBuild = true;
    } else {
        r->mesh = m_mesh;
    }
    m_mesh->name = gameObject()->name;
    return r;
}

void SplineMeshGenerator::SetSpline(SplineComputer* spline) {
    m_spline = spline;
    m_needsBuild = true;
}

void SplineMeshGenerator::SetSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) {
        Engine::Debug::LogError("Spline mesh '" + name + "': size must be a non-negative number; size not changed");
        return;
    }
    if (size == m_size) return;
    m_size = size;
    // The radius is baked into every ring, so a new size needs a rebuild, not just a re-clip.
    m_needsBuild = true;
}

void SplineMeshGenerator::SetClipRange(double from, double to) {
    // Checked before clamping because std::clamp lets NaN through. Reversed ends are stored as
    // given, not swapped, and show nothing.
    if (!std::isfinite(from) || !std::isfinite(to)) {
        Engine::Debug::LogError("Spline mesh '" + name + "': clip range must be finite; clip not changed");
        return;
    }
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (from == m_clipFrom && to == m_clipTo) return;
    m_clipFrom = from;
    m_clipTo = to;
    // Before the first build the range is just stored; Rebuild applies it.
    if (m_built) ApplyClip();
}

// In FixedUpdate mode one Tick serves the whole frame, however many fixed steps it had, since a
// rebuild depends on the spline's current state and not on elapsed time.
void SplineMeshGenerator::Update() {
    if (updateMethod == UpdateMethod::Update) Tick();
    else if (updateMethod == UpdateMethod::FixedUpdate && FixedStep::StepsThisFrame() > 0) Tick();
}

void SplineMeshGenerator::LateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate) Tick();
}

void SplineMeshGenerator::Tick() {
    SplineComputer* s = spline();
    // Without a spline the last built mesh stays and a pending rebuild stays pending; clearing the
    // mesh takes a RebuildImmediate.
    if (!s) return;
    // The pointer is compared as well as the version, because two splines may carry equal version
    // numbers.
    if (m_needsBuild || m_builtFrom != s || (autoUpdate && s->version() != m_builtVersion)) Rebuild();
}

void SplineMeshGenerator::RebuildImmediate() { Rebuild(); }

Vector3 SplineMeshGenerator::ToLocal(const Vector3& w) const {
    return m_localOrigin + m_localX * w.x + m_localY * w.y + m_localZ * w.z;
}

void SplineMeshGenerator::Rebuild() {
    m_needsBuild = false;
    SplineComputer* s = spline();
    m_builtFrom = s;
    // Emptied before the early returns, so an unusable spline leaves ringCount() at 0 and
    // ApplyClip inactive.
    m_frames.clear();
    m_percents.clear();
    m_built = false;
    if (!s) {
        m_mesh->Clear();
        return;
    }
    const std::vector<SplineSample>& samples = s->GetSamples();
    // Read after GetSamples so that, should that call refresh the spline, the version kept is the
    // one these samples belong to.
    m_builtVersion = s->version();
    if (samples.size() < 2 || s->CalculateLength() <= 0.0) {
        m_mesh->Clear();
        return;
    }

    // World to local as an affine map, so re-clips need no walk up the hierarchy.
    const Engine::Transform& t = transform();
    // Images of the origin and the three unit points define the map. For an unscaled, unrotated
    // object at x = 5, the origin maps to -5 and m_localX is (1, 0, 0), so world x = 7 becomes 2.
    // Re-clips reuse this snapshot, keeping new rings aligned with the body even after the object
    // moves.
    m_localOrigin = t.InverseTransformPoint({0, 0, 0});
    m_localX = t.InverseTransformPoint({1, 0, 0}) - m_localOrigin;
    m_localY = t.InverseTransformPoint({0, 1, 0}) - m_localOrigin;
    m_localZ = t.InverseTransformPoint({0, 0, 1}) - m_localOrigin;

    // Kept as a copy so that re-clips match the layout of the built buffers. The minimums
    // guarantee at least one quad per row and a nonzero divisor for the cap angles.
    m_profile = profile();
    m_profile.sides = std::max(2, m_profile.sides);
    m_profile.capRings = std::max(1, m_profile.capRings);
    const int S = m_profile.sides;
    m_cos.resize(size_t(S));
    m_sin.resize(size_t(S));
    for (int j = 0; j < S; ++j) {
        if (m_profile.closed) {
            // Stops one step short of the full circle because the indices wrap to vertex 0: four
            // sides give 0, 90, 180 and 270 degrees.
            double a = 2.0 * std::numbers::pi * j / S;
            m_cos[size_t(j)] = float(std::cos(a));
            m_sin[size_t(j)] = float(std::sin(a));
        } else {
            // An open strip spans the side direction, from +side to -side.
            double a = S == 1 ? 0.0 : std::numbers::pi * j / (S - 1);
            m_cos[size_t(j)] = float(std::cos(a));
            m_sin[size_t(j)] = float(std::sin(a));
        }
    }

    const int N = int(samples.size());
    m_frames.resize(size_t(N));
    m_percents.resize(size_t(N));
    for (int i = 0; i < N; ++i) {
        const SplineSample& sm = samples[size_t(i)];
        Frame& f = m_frames[size_t(i)];
        f.center = sm.position;
        f.forward = sm.forward;
        if (m_profile.faceCamera) {
            // Flat in the view plane: widened across the view axis (+z), facing the camera.
            f.side = NormalizedOr(Vector3::Cross(sm.forward, {0, 0, 1}), sm.right());
            f.up = {0, 0, -1};
        } else {
            f.side = sm.right();
            f.up = sm.up;
        }
        m_percents[size_t(i)] = sm.percent;
    }

    const int C = m_profile.capRings;
    // Sample i sits at padded ring i + C: 5 samples with 4 cap rings give 13 rings, the samples at
    // 4 to 8.
    const int rings = N + 2 * C;
    const float radius = m_size * 0.5f;
    m_vertices.resize(size_t(rings) * S);
    for (int r = 0; r < rings; ++r) {
        int body = std::clamp(r - C, 0, N - 1);
        // Spare rings start folded onto the end points: never drawn until a clip shapes them.
        WriteRing(r, m_frames[size_t(body)].center, m_frames[size_t(body)], r - C == body ? radius : 0.0f);
    }
    m_bodyVertices.assign(m_vertices.begin() + long(C) * S, m_vertices.begin() + long(C + N) * S);

    const int quads = m_profile.closed ? S : S - 1;
    // Row r starts at index r * quads * 6. ApplyClip computes its draw range from this order, so
    // the two must change together.
    m_indices.resize(size_t(rings - 1) * quads * 6);
    size_t k = 0;
    for (int r = 0; r + 1 < rings; ++r)
        for (int j = 0; j < quads; ++j) {
            uint32_t a = uint32_t(r * S + j), b = uint32_t(r * S + (j + 1) % S);
            uint32_t c = a + uint32_t(S), d = b + uint32_t(S);
            m_indices[k++] = a;
            m_indices[k++] = c;
            m_indices[k++] = b;
            m_indices[k++] = b;
            m_indices[k++] = c;
            m_indices[k++] = d;
        }

    m_mesh->Clear();
    m_mesh->SetVertices(m_vertices);
    m_mesh->SetTriangles(m_indices);
    // An end below its start marks an empty range, so the first clip restores nothing.
    m_movedStart[0] = m_movedEnd[0] = 0;
    m_movedStart[1] = m_movedEnd[1] = -1;
    // Must precede ApplyClip, which returns at once on an unbuilt mesh.
    m_built = true;
    ApplyClip();
}

// Changes m_vertices alone; the mesh sees it at the next SetVertices. A zero radius folds the ring
// onto its centre.
void SplineMeshGenerator::WriteRing(int padded, const Vector3& center, const Frame& frame, float radius) {
    const int S = m_profile.sides;
    Vector3* out = m_vertices.data() + size_t(padded) * S;
    for (int j = 0; j < S; ++j)
        out[j] = ToLocal(center + (frame.side * m_cos[size_t(j)] + frame.up * m_sin[size_t(j)]) * radius);
}

void SplineMeshGenerator::RestoreRings(int firstPadded, int lastPadded) {
    const int S = m_profile.sides, C = m_profile.capRings, N = ringCount();
    for (int r = firstPadded; r <= lastPadded; ++r) {
        int body = r - C;
        if (body < 0 || body >= N) continue;  // spare rings are reshaped by every clip anyway
        std::copy_n(m_bodyVertices.begin() + long(body) * S, S, m_vertices.begin() + long(r) * S);
    }
}

// Blends the two samples around `percent`, so the result lies on the straight piece the body
// draws. With samples every 0.25, 0.3 gives i = 1 and w = 0.2; 1.0 is held to the last interval
// with w = 1. Needs at least two frames, which Rebuild ensures.
SplineMeshGenerator::Frame SplineMeshGenerator::FrameAt(double percent) const {
    const int N = ringCount();
    auto it = std::upper_bound(m_percents.begin(), m_percents.end(), percent);
    int i = std::clamp(int(it - m_percents.begin()) - 1, 0, N - 2);
    double span = m_percents[size_t(i) + 1] - m_percents[size_t(i)];
    float w = span > 0 ? float(std::clamp((percent - m_percents[size_t(i)]) / span, 0.0, 1.0)) : 0.0f;
    const Frame& a = m_frames[size_t(i)];
    const Frame& b = m_frames[size_t(i) + 1];
    Frame f;
    f.center = Vector3::Lerp(a.center, b.center, w);
    f.forward = NormalizedOr(Vector3::Lerp(a.forward, b.forward, w), a.forward);
    f.side = NormalizedOr(Vector3::Lerp(a.side, b.side, w), a.side);
    f.up = NormalizedOr(Vector3::Lerp(a.up, b.up, w), a.up);
    return f;
}

void SplineMeshGenerator::ApplyClip() {
    if (!m_built) return;
    const int S = m_profile.sides, C = m_profile.capRings;
    const int quads = m_profile.closed ? S : S - 1;
    // The moved ranges stay recorded here, so the next visible clip still restores those rings.
    if (!(m_clipTo > m_clipFrom)) {
        m_mesh->SetIndexRange(0, 0);
        return;
    }
    // Both restores come before any write, since the new end rings and caps may overlap the old
    // ones.
    RestoreRings(m_movedStart[0], m_movedStart[1]);
    RestoreRings(m_movedEnd[0], m_movedEnd[1]);

    // Body rings strictly inside the range are a..b; the clip ends fall in the sample intervals
    // (a-1, a) and (b, b+1), so rings a-1 and b+1 become the exact end rings and the spare or
    // hidden rings beyond them become the caps.
    const int a = int(std::upper_bound(m_percents.begin(), m_percents.end(), m_clipFrom) - m_percents.begin());
    // With percents 0, 0.25, 0.5, 0.75, 1 and a clip of 0.3 to 0.75, a and b are both 2, so
    // samples 1 and 3 become the end rings. A sample exactly on a clip end counts as outside and
    // is reused as the end ring. This relies on percents ascending from 0 to 1.
    const int b = int(std::lower_bound(m_percents.begin(), m_percents.end(), m_clipTo) - m_percents.begin()) - 1;
    const float radius = m_size * 0.5f;

    const Frame start = FrameAt(m_clipFrom), end = FrameAt(m_clipTo);
    // As clipTo exceeds clipFrom, endRing is at least startRing + 1, even with both ends in one
    // sample interval, so the caps cannot overwrite each other.
    const int startRing = a - 1 + C, endRing = b + 1 + C;
    WriteRing(startRing, start.center, start, radius);
    WriteRing(endRing, end.center, end, radius);
    for (int j = 1; j <= C; ++j) {
        // Rings follow a quarter circle: with C = 4, ring 2 is at 45 degrees, about 0.71 radius
        // both along and across. The last is set to exactly zero width to close the tip.
        double phi = 0.5 * std::numbers::pi * j / C;
        float along = radius * float(std::sin(phi));
        float across = j == C ? 0.0f : radius * float(std::cos(phi));
        WriteRing(startRing - j, start.center - start.forward * along, start, across);
        WriteRing(endRing + j, end.center + end.forward * along, end, across);
    }
    m_movedStart[0] = startRing - C;
    m_movedStart[1] = startRing;
    m_movedEnd[0] = endRing;
    m_movedEnd[1] = endRing + C;

    m_mesh->SetVertices(m_vertices);
    // In the example above with C = 4, this is row 1 and `rows` is 10; one quad per row gives a
    // start of 6 and a count of 60.
    const int firstQuadRow = startRing - C;          // = a - 1
    const int rows = (endRing + C) - firstQuadRow;   // quad rows between those rings
    m_mesh->SetIndexRange(firstQuadRow * quads * 6, rows * quads * 6);
}

}  // namespace Splines
