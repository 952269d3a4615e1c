#pragma once
#include <SDL.h>

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/sdl/GeometryBatch.h"

namespace Engine::Sdl {

// Turns a polyline in renderer pixels into triangles: a quad per segment, a join at each
// corner (round, or a bevel that closes the gap) and optional round caps. Round pieces are
// drawn only where they are seen (corners and ends), with as few fan segments as keep the
// arc within a fraction of a pixel, since overlapping fans at every point cost far more
// than they show. With a feather, the outline (sides, ends, the outer side of each corner)
// fades to clear over that width, which smooths the edge. The point buffers are reused between
// lines, so a frame allocates nothing.
class StrokeBuilder {
public:
    // Starts a new line.
    void Clear();
    // Adds a point with its full width (pixels) and colour. Points closer than a hundredth of
    // a pixel to the previous one are merged into it.
    void AddPoint(Vector2 p, float width, SDL_Color color);
    int pointCount() const { return int(m_points.size()); }

    struct Style {
        bool loop = false;
        bool roundCaps = false;
        bool roundJoins = false;
        // Width in pixels of the fringe that fades the outline to clear (0: none).
        float feather = 0;
    };
    // Appends the line's triangles to `batch` (untextured).
    void Build(GeometryBatch& batch, const Style& style) const;

    // Fan segments for an arc of `angle` radians at `radius` pixels.
    static int ArcSegments(float angle, float radius);

private:
    void AddArc(GeometryBatch& batch, int center, Vector2 c, float radius, float a0, float sweep, SDL_Color color,
                float feather) const;

    std::vector<Vector2> m_points;
    std::vector<float> m_widths;
    std::vector<SDL_Color> m_colors;
};

}  // namespace Engine::Sdl
