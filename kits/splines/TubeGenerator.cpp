/*
 * Gives the base generator a closed ring profile that ignores the camera.
 */
#include "kits/splines/TubeGenerator.h"

#include <algorithm>

namespace Splines {

void TubeGenerator::SetSides(int sides) {
    sides = std::clamp(sides, 3, 32);
    // Compared after clamping, so asking for 40 at 32 sides triggers no rebuild.
    if (sides == m_sides) return;
    m_sides = sides;
    MarkForRebuild();
}

SplineMeshGenerator::Profile TubeGenerator::profile() const {
    Profile p;
    p.sides = m_sides;
    p.closed = true;
    p.capRings = kCapRings;
    p.faceCamera = false;
    return p;
}

}  // namespace Splines
