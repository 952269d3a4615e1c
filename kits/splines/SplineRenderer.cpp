/*
 * Describes a flat line to the base generator as an open, two-sided, camera-facing profile.
 */
#include "kits/splines/SplineRenderer.h"

namespace Splines {

SplineMeshGenerator::Profile SplineRenderer::profile() const {
    Profile p;
    p.sides = 2;
    p.closed = false;
    p.capRings = kCapRings;
    p.faceCamera = true;
    return p;
}

}  // namespace Splines
