/*
 * Checks new geometry against what the mesh already holds and copies it only when it fits, so a
 * refused call leaves data and version as they were. Vertices come first when filling an empty
 * mesh, because colours and triangles are measured against their count. An accepted change ends in
 * Touch, which takes a fresh version.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include "engine/log/Debug.h"

namespace Engine {

uint64_t Mesh::NextVersion() {
    // Numbers start at 1, leaving 0 for a mesh never changed. Relaxed order is enough, as only
    // uniqueness matters.
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool Mesh::SetVertices(std::span<const Vector3> vertices) {
    // The empty test is needed because m_maxIndex is 0 without triangles, which would refuse an
    // empty vertex list.
    if (!m_triangles.empty() && m_maxIndex >= vertices.size()) {
        Debug::LogError("Mesh '" + name + "': " + std::to_string(vertices.size()) +
                        " vertices are fewer than the triangles refer to; vertices not changed");
        return false;
    }
    m_vertices.assign(vertices.begin(), vertices.end());
    Touch();
    return true;
}

bool Mesh::SetColors(std::span<const Color> colors) {
    if (!colors.empty() && colors.size() != m_vertices.size()) {
        Debug::LogError("Mesh '" + name + "': " + std::to_string(colors.size()) + " colours for " +
                        std::to_string(m_vertices.size()) + " vertices; colours not changed");
        return false;
    }
    m_colors.assign(colors.begin(), colors.end());
    Touch();
    return true;
}

bool Mesh::SetTriangles(std::span<const uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        Debug::LogError("Mesh '" + name + "': " + std::to_string(indices.size()) +
                        " triangle indices is not a whole number of triangles; triangles not changed");
        return false;
    }
    uint32_t maxIndex = 0;
    for (uint32_t i : indices) maxIndex = std::max(maxIndex, i);
    if (!indices.empty() && maxIndex >= m_vertices.size()) {
        Debug::LogError("Mesh '" + name + "': triangle index " + std::to_string(maxIndex) + " is past the " +
                        std::to_string(m_vertices.size()) + " vertices; triangles not changed");
        return false;
    }
    m_triangles.assign(indices.begin(), indices.end());
    m_maxIndex = maxIndex;
    m_indexStart = 0;
    m_indexCount = int(m_triangles.size());
    Touch();
    return true;
}

void Mesh::Clear() {
    m_vertices.clear();
    m_colors.clear();
    m_triangles.clear();
    m_maxIndex = 0;
    m_indexStart = m_indexCount = 0;
    Touch();
}

void Mesh::SetIndexRange(int start, int count) {
    int total = int(m_triangles.size());
    // Start is rounded before count is limited by what remains. With 12 indices, (4, 5) becomes
    // start 3, count 3.
    start = std::clamp(start, 0, total) / 3 * 3;
    count = std::clamp(count, 0, total - start) / 3 * 3;
    // An unchanged range keeps its version, so caches stay valid.
    if (start == m_indexStart && count == m_indexCount) return;
    m_indexStart = start;
    m_indexCount = count;
    Touch();
}

}  // namespace Engine
