#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "kits/splines/SplineComputer.h"
#include "kits/splines/SplineEnums.h"

namespace Splines {



// Base of the components that turn a spline into a stroke mesh: a cross-section swept along the
// spline's samples, with round caps, showing only the clip range [clipFrom, clipTo] of percents.
//
// Output. The mesh lives in an Engine::Mesh shared with the object's MeshRenderer (one is added
// when the object has none), in the object's local space, drawn in the colour of that renderer's
// material. The renderer draws it in place; nothing is copied per frame.
//
// Clipping is cheap by construction. The vertex buffer holds one ring per spline sample plus
// spare rings at both ends, and the index buffer holds the quads between every pair of
// neighbouring rings in order. A clip range is shown by moving the few rings just outside it
// onto the exact clip positions and into the shape of the two round caps, and by setting the
// mesh's draw range to the run of quads from the start cap to the end cap. A re-clip therefore
// computes no curve, rewrites only those rings, allocates nothing and changes no index.
// clipTo <= clipFrom shows nothing; 0..1 shows the whole stroke.
//
// Rebuilds (a new spline, a new size, or, with autoUpdate, a rebuilt spline) happen at the
// component's update timing, or at once through RebuildImmediate. Size is the full thickness in
// world units.
class SplineMeshGenerator : public Engine::Component {
public:
    UpdateMethod updateMethod = UpdateMethod::Update;
    // Rebuild when the spline is rebuilt. Off: the mesh is built once (and again on a new
    // spline or size, or on request).
    bool autoUpdate = true;

    SplineComputer* spline() const { return m_spline.Get(); }
    void SetSpline(SplineComputer* spline);

    float size() const { return m_size; }
    void SetSize(float size);

    double clipFrom() const { return m_clipFrom; }
    double clipTo() const { return m_clipTo; }
    void SetClipFrom(double percent) { SetClipRange(percent, m_clipTo); }
    void SetClipTo(double percent) { SetClipRange(m_clipFrom, percent); }
    // Percents are clamped to [0, 1]; a range with a non-finite value is refused with a log line.
    void SetClipRange(double from, double to);

    const std::shared_ptr<Engine::Mesh>& mesh() const { return m_mesh; }
    // The renderer that draws the mesh: the object's MeshRenderer, added if it has none (in
    // Awake, or at the first call, whichever comes first). Its material's colour is the stroke's.
    Engine::MeshRenderer* meshRenderer();
    // Ring count of the built mesh (0 before the first build or without a usable spline).
    int ringCount() const { return int(m_frames.size()); }
    bool built() const { return m_built; }

    void RebuildImmediate();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

protected:
    struct Profile {
        int sides = 2;        // vertices around the cross-section
        bool closed = false;  // a closed ring (tube) or an open strip (flat line)
        int capRings = 4;     // rings that round each cap off
        bool faceCamera = true;
    };
    SplineMeshGenerator();
    virtual Profile profile() const = 0;
    // For subclasses whose cross-section settings change.
    void MarkForRebuild() { m_needsBuild = true; }

private:
    struct Frame {
        Engine::Vector3 center, forward, side, up;
    };

    void Tick();
    void Rebuild();
    void ApplyClip();
    void RestoreRings(int firstPadded, int lastPadded);
    Frame FrameAt(double percent) const;
    void WriteRing(int padded, const Engine::Vector3& center, const Frame& frame, float radius);
    Engine::Vector3 ToLocal(const Engine::Vector3& world) const;

    Engine::Handle<SplineComputer> m_spline;
    Engine::Handle<Engine::MeshRenderer> m_renderer;
    std::shared_ptr<Engine::Mesh> m_mesh;
    float m_size = 1.0f;
    double m_clipFrom = 0.0, m_clipTo = 1.0;
    bool m_needsBuild = true;
    bool m_built = false;
    bool m_rendererAttached = false;
    uint64_t m_builtVersion = 0;
    const SplineComputer* m_builtFrom = nullptr;

    // The built stroke.
    Profile m_profile;
    std::vector<Frame> m_frames;       // one per sample, world space
    std::vector<double> m_percents;    // the samples' percents
    std::vector<float> m_cos, m_sin;   // cross-section directions
    std::vector<Engine::Vector3> m_vertices;  // rings incl. spare ones, as in the mesh
    std::vector<Engine::Vector3> m_bodyVertices;  // sample rings as built, for restoring
    std::vector<uint32_t> m_indices;
    Engine::Vector3 m_localOrigin, m_localX, m_localY, m_localZ;  // world -> local at build
    int m_movedStart[2] = {0, -1};  // padded rings moved by the last clip
    int m_movedEnd[2] = {0, -1};
};

}  // namespace Splines
