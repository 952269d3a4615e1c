#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {
class Mesh;
}

namespace Engine::Sdl {

// How the triangles of a mesh's draw range hang together, with coincident vertices taken as
// one (a tube's round cap ends in a ring of copies of one point).
struct MeshTopology {
    // One edge between two triangles (or of one, at an open border). Triangles are numbered
    // from the start of the draw range; corners are the mesh's own vertex indices.
    struct Edge {
        uint32_t a = 0, b = 0;
        int32_t left = -1, right = -1;  // right is -1 at a border
    };
    std::vector<Edge> edges;
    // Per vertex index: the first vertex index at the same position (the welded corner).
    std::vector<uint32_t> weld;
    // Every edge shared by exactly two triangles running it in opposite directions: the
    // surface is closed and consistently wound.
    bool closed = false;
};

// The topology of each drawn mesh, kept per mesh and version: only meshes that changed since
// the last frame (the traced tube) are looked at again, and their buffers keep their capacity.
//
// The renderer uses it twice. Seen from outside, a closed surface covers its outline once with
// triangles turned towards the camera and once with those turned away, so one half gives the
// same flat-coloured picture from half the triangles. And the outline is where a triangle that
// is drawn meets one that is not (or a border): that is where the renderer feathers the edge.
class MeshTopologyCache {
public:
    // nullptr for a mesh without triangles in its draw range.
    const MeshTopology* Get(const std::shared_ptr<Mesh>& mesh);
    // Forgets meshes that no longer exist.
    void Sweep();
    size_t size() const { return m_entries.size(); }

    // Builds the topology of a mesh's draw range into `out` (capacity kept).
    void Build(const Mesh& mesh, MeshTopology& out);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        MeshTopology topology;
    };
    std::unordered_map<const Mesh*, Entry> m_entries;
    // Open-addressing scratch tables.
    std::vector<int32_t> m_weldSlots;
    std::vector<uint64_t> m_edgeKeys;
    std::vector<int32_t> m_edgeIndex;
};

}  // namespace Engine::Sdl
