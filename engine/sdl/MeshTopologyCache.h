#pragma once
#include <cstdint>
#include <memory>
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
//
// Allocation. Entries live in slots that are reused: when a mesh is seen for the first time, the
// slots of meshes that no longer exist are taken back first, and the new mesh gets the free slot
// whose buffers fit its whole index buffer most closely (a clipped tube's range grows during a
// stroke, so it is sized for all of it at once). The next level, drawn like the last, therefore
// finds buffers of its sizes waiting and allocates nothing; only a mesh larger than any before
// it grows the cache.
class MeshTopologyCache {
public:
    // nullptr for a mesh without triangles in its draw range.
    const MeshTopology* Get(const std::shared_ptr<Mesh>& mesh);
    // Forgets meshes that no longer exist (their slots are kept for new meshes).
    void Sweep();
    // Meshes known now.
    size_t size() const { return m_live; }

    // Builds the topology of a mesh's draw range into `out` (capacity kept).
    void Build(const Mesh& mesh, MeshTopology& out);

private:
    struct Entry {
        const Mesh* key = nullptr;  // null: a free slot
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        MeshTopology topology;
    };
    int Find(const Mesh* key) const;      // slot, or -1
    void Index(const Mesh* key, int slot);
    void Unindex(const Mesh* key);
    void Reindex(size_t tableSize);
    int TakeSlot(const Mesh& mesh);

    std::vector<Entry> m_slots;
    std::vector<int> m_free;
    std::vector<int32_t> m_table;  // open addressing: slot + 1, 0 empty, -1 removed
    size_t m_tableUsed = 0;        // filled or removed cells
    size_t m_live = 0;
    // Open-addressing scratch tables.
    std::vector<int32_t> m_weldSlots;
    std::vector<uint64_t> m_edgeKeys;
    std::vector<int32_t> m_edgeIndex;
};

}  // namespace Engine::Sdl
