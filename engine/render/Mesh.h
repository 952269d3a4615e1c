#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {

// Triangle geometry in the local space of the object that draws it: vertices, optional
// per-vertex colours and triangle indices (three per triangle). `version()` grows with every
// change, so a device layer that converts or uploads the data can tell when to do it again.
// Versions are unique across all meshes: a mesh made where a freed one lived never shows the
// old one's version, so a cache keyed by address and version cannot mistake one for the other.
//
// The draw range (SetIndexRange) selects the triangles that are drawn without touching the
// index buffer: a tube is clipped to the traced part by moving this range, which reuses the
// storage that is already there. Setters copy into the existing buffers, so refilling a mesh
// with data of the same size never reallocates either.
//
// Bad input (indices past the vertices, an index count that is not a multiple of three,
// colours of the wrong count) is refused with a log line; the mesh keeps its last good data.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name_) : name(std::move(name_)) {}

    std::string name;

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<uint32_t>& triangles() const { return m_triangles; }
    int vertexCount() const { return int(m_vertices.size()); }
    // Colours are used only when there is exactly one per vertex.
    bool hasColors() const { return !m_colors.empty() && m_colors.size() == m_vertices.size(); }

    // Refused (false) when the triangles refer to vertices beyond the new count.
    bool SetVertices(std::span<const Vector3> vertices);
    // An empty list removes the colours; otherwise one per vertex.
    bool SetColors(std::span<const Color> colors);
    // Sets the triangles and resets the draw range to all of them.
    bool SetTriangles(std::span<const uint32_t> indices);
    // Removes all data; the buffers keep their capacity.
    void Clear();

    // Draws only indices [start, start + count) of `triangles()`; both are rounded down to
    // whole triangles and clamped to the index buffer.
    void SetIndexRange(int start, int count);
    int indexStart() const { return m_indexStart; }
    int indexCount() const { return m_indexCount; }

    uint64_t version() const { return m_version; }

private:
    void Touch() { m_version = NextVersion(); }
    static uint64_t NextVersion();

    std::vector<Vector3> m_vertices;
    std::vector<Color> m_colors;
    std::vector<uint32_t> m_triangles;
    uint32_t m_maxIndex = 0;  // largest index in m_triangles (0 when empty)
    int m_indexStart = 0;
    int m_indexCount = 0;
    uint64_t m_version = 0;
};

}  // namespace Engine
