/*
 * Finds which triangles of a mesh share each edge and keeps the answer per mesh, so that only a
 * new or changed mesh is worked through again. Get looks the mesh's address up in a hash table
 * that leads to a slot, and calls Build when the mesh is new, replaced or of another version.
 * Sweep turns the slots of expired meshes into free ones, which TakeSlot hands out again with
 * their buffers. Build welds coincident vertices first, because edges can only be paired by welded
 * corners. Its scratch tables are members shared by all builds, so builds can't overlap.
 */
#include "engine/sdl/MeshTopologyCache.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/render/Mesh.h"

namespace Engine::Sdl {
namespace {

// No edge key can equal this: a key joins two different welded corners, so its halves are never
// both all ones.
constexpr uint64_t kEmpty = ~uint64_t(0);

// The tables use only the low bits of a hash. The shifts bring the high bits down into them;
// aligned pointers, whose lowest bits are all zero, would otherwise crowd into few cells.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

uint64_t HashPosition(const Vector3& p) {
    uint32_t x, y, z;
    // +0 and -0 are the same point.
    float fx = p.x == 0 ? 0.0f : p.x, fy = p.y == 0 ? 0.0f : p.y, fz = p.z == 0 ? 0.0f : p.z;
    std::memcpy(&x, &fx, 4);
    std::memcpy(&y, &fy, 4);
    std::memcpy(&z, &fz, 4);
    return Mix((uint64_t(x) << 32 | y) ^ Mix(z));
}

// A power of two, so that a mask can replace the modulo, and at least twice the items, so that a
// probe always meets an empty cell: 36 items give 72, rounded up to 128.
size_t TableSize(size_t items) { return std::bit_ceil(std::max<size_t>(16, items * 2)); }

size_t HashPointer(const void* p) { return size_t(Mix(uint64_t(reinterpret_cast<uintptr_t>(p)))); }

}  // namespace

int MeshTopologyCache::Find(const Mesh* key) const {
    if (m_table.empty()) return -1;
    const size_t mask = m_table.size() - 1;
    for (size_t i = HashPointer(key) & mask;; i = (i + 1) & mask) {
        const int32_t cell = m_table[i];
        // Only a never used cell ends the search. A removed one (-1) is stepped over, as the key
        // may have been placed beyond it.
        if (cell == 0) return -1;
        if (cell > 0 && m_slots[size_t(cell - 1)].key == key) return cell - 1;
    }
}

void MeshTopologyCache::Index(const Mesh* key, int slot) {
    // Keeps at least half the cells empty, counting removed ones as used. The new size follows the
    // live meshes alone: a full half of 64 cells with 10 live meshes gives 44, rounded to 64,
    // which just clears out the removed cells.
    if ((m_tableUsed + 1) * 2 > m_table.size()) Reindex(std::max<size_t>(64, std::bit_ceil((m_live + 1) * 4)));
    const size_t mask = m_table.size() - 1;
    size_t i = HashPointer(key) & mask;
    while (m_table[i] > 0) i = (i + 1) & mask;
    // A removed cell that is filled again was counted already.
    if (m_table[i] == 0) ++m_tableUsed;
    m_table[i] = slot + 1;
}

void MeshTopologyCache::Unindex(const Mesh* key) {
    const size_t mask = m_table.size() - 1;
    for (size_t i = HashPointer(key) & mask;; i = (i + 1) & mask) {
        const int32_t cell = m_table[i];
        if (cell == 0) return;
        if (cell > 0 && m_slots[size_t(cell - 1)].key == key) {
            // Writing 0 here would cut the probe chain and hide keys placed after this cell.
            m_table[i] = -1;
            return;
        }
    }
}

void MeshTopologyCache::Reindex(size_t tableSize) {
    m_table.assign(tableSize, 0);
    m_tableUsed = 0;
    const size_t mask = tableSize - 1;
    for (size_t s = 0; s < m_slots.size(); ++s) {
        if (!m_slots[s].key) continue;
        size_t i = HashPointer(m_slots[s].key) & mask;
        while (m_table[i] != 0) i = (i + 1) & mask;
        m_table[i] = int32_t(s) + 1;
        ++m_tableUsed;
    }
}

int MeshTopologyCache::TakeSlot(const Mesh& mesh) {
    // Dead meshes are looked for only once the free list has run out.
    if (m_free.empty()) Sweep();
    // The free slot that holds the whole mesh with the least to spare.
    const size_t needEdges = mesh.triangles().size(), needWeld = mesh.vertices().size();
    int best = -1;
    size_t bestSpare = SIZE_MAX;
    for (size_t i = 0; i < m_free.size(); ++i) {
        const MeshTopology& t = m_slots[size_t(m_free[i])].topology;
        if (t.edges.capacity() < needEdges || t.weld.capacity() < needWeld) continue;
        // Both buffers must fit, but the closeness is judged by the edges alone.
        const size_t spare = t.edges.capacity() - needEdges;
        if (spare < bestSpare) bestSpare = spare, best = int(i);
    }
    if (best < 0 && !m_free.empty()) best = 0;  // nothing fits: grow one
    int slot;
    if (best >= 0) {
        slot = m_free[size_t(best)];
        m_free[size_t(best)] = m_free.back();
        m_free.pop_back();
    } else {
        slot = int(m_slots.size());
        m_slots.emplace_back();
    }
    MeshTopology& t = m_slots[size_t(slot)].topology;
    // Each index yields at most one edge, so the index count is enough for any draw range of this
    // mesh.
    t.edges.reserve(needEdges);
    t.weld.reserve(needWeld);
    return slot;
}

// The result points into m_slots, so a later call that adds or reuses a slot can invalidate it or
// change what it describes.
const MeshTopology* MeshTopologyCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->indexCount() <= 0) return nullptr;
    int slot = Find(mesh.get());
    if (slot < 0) {
        slot = TakeSlot(*mesh);
        Entry& e = m_slots[size_t(slot)];
        e.key = mesh.get();
        e.mesh = mesh;
        e.version = mesh->version();
        Index(e.key, slot);
        ++m_live;
        Build(*mesh, e.topology);
        return &e.topology;
    }
    Entry& e = m_slots[size_t(slot)];
    // A mesh made at the address of one that is gone starts over, whatever its version.
    if (e.mesh.lock() != mesh || e.version != mesh->version()) {
        e.mesh = mesh;
        e.version = mesh->version();
        Build(*mesh, e.topology);
    }
    return &e.topology;
}

void MeshTopologyCache::Sweep() {
    for (size_t s = 0; s < m_slots.size(); ++s) {
        Entry& e = m_slots[s];
        if (!e.key || !e.mesh.expired()) continue;
        // Must come before the key is cleared, since the table cell is recognised by the key
        // stored in its slot.
        Unindex(e.key);
        e.key = nullptr;
        e.mesh.reset();
        --m_live;
        m_free.push_back(int(s));
    }
}

void MeshTopologyCache::Build(const Mesh& mesh, MeshTopology& out) {
    out.edges.clear();
    // Set first, so that the early returns for a bad range or index leave the mesh marked open and
    // without edges.
    out.closed = false;
    const auto& verts = mesh.vertices();
    const auto& tris = mesh.triangles();
    const size_t start = size_t(mesh.indexStart()), count = size_t(mesh.indexCount());
    if (start + count > tris.size()) return;
    // Never shrinks. Only entries of vertices used in the draw range are written; others may be
    // left from an earlier build.
    if (out.weld.size() < verts.size()) out.weld.resize(verts.size());

    // Weld: every vertex index used maps to the first index at the same position.
    const size_t weldSize = TableSize(count);
    m_weldSlots.assign(weldSize, -1);
    for (size_t i = start; i < start + count; ++i) {
        const uint32_t v = tris[i];
        if (v >= verts.size()) return;
        const Vector3& p = verts[v];
        size_t slot = HashPosition(p) & (weldSize - 1);
        while (true) {
            const int32_t s = m_weldSlots[slot];
            if (s < 0) {
                m_weldSlots[slot] = int32_t(v);
                // The first index met in draw order stands for the point: if 5 and then 2 lie at
                // one position, both map to 5.
                out.weld[v] = v;
                break;
            }
            if (verts[size_t(s)] == p) {
                out.weld[v] = uint32_t(s);
                break;
            }
            slot = (slot + 1) & (weldSize - 1);
        }
    }

    // Directed welded edges; a triangle running an edge the other way pairs with the first.
    const size_t edgeSize = TableSize(count);
    m_edgeKeys.assign(edgeSize, kEmpty);
    m_edgeIndex.assign(edgeSize, -1);
    // Gives the cell that holds the key or, when it is absent, the empty cell where it belongs.
    auto find = [&](uint64_t key) -> size_t {
        size_t slot = Mix(key) & (edgeSize - 1);
        while (m_edgeKeys[slot] != key && m_edgeKeys[slot] != kEmpty) slot = (slot + 1) & (edgeSize - 1);
        return slot;
    };
    bool manifold = true;
    int realTriangles = 0;
    for (size_t i = start; i + 2 < start + count; i += 3) {
        // Skipped triangles are counted too, so the number stays the position in the draw range.
        const int32_t t = int32_t((i - start) / 3);
        const uint32_t c[3] = {tris[i], tris[i + 1], tris[i + 2]};
        const uint32_t w[3] = {out.weld[c[0]], out.weld[c[1]], out.weld[c[2]]};
        if (w[0] == w[1] || w[1] == w[2] || w[0] == w[2]) continue;  // no area in any view
        ++realTriangles;
        for (int k = 0; k < 3; ++k) {
            const uint32_t u = w[k], v = w[(k + 1) % 3];
            const size_t rev = find(uint64_t(v) << 32 | u);
            // With welded triangles (0,1,2) and (2,1,3), the first stores 1→2 with no right side.
            // The second runs 2→1, finds it and becomes its right side, while 1→3 and 3→2 are
            // stored as new edges.
            if (m_edgeKeys[rev] != kEmpty && out.edges[size_t(m_edgeIndex[rev])].right < 0) {
                out.edges[size_t(m_edgeIndex[rev])].right = t;
                continue;
            }
            const size_t fwd = find(uint64_t(u) << 32 | v);
            if (m_edgeKeys[fwd] != kEmpty || m_edgeKeys[rev] != kEmpty) manifold = false;  // a third triangle on it
            // The table keeps the first edge of a direction. A further one is still listed, but
            // nothing can pair with it, so it stays a border.
            if (m_edgeKeys[fwd] == kEmpty) {
                m_edgeKeys[fwd] = uint64_t(u) << 32 | v;
                m_edgeIndex[fwd] = int32_t(out.edges.size());
            }
            out.edges.push_back({c[k], c[(k + 1) % 3], t, -1});
        }
    }
    bool allPaired = true;
    for (const MeshTopology::Edge& e : out.edges) allPaired = allPaired && e.right >= 0;
    // Four is the tetrahedron, the smallest closed solid. Two triangles back to back, (0,1,2) and
    // (0,2,1), also pair every edge but enclose nothing.
    out.closed = manifold && allPaired && realTriangles >= 4;
}

}  // namespace Engine::Sdl
