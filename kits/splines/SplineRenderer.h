#pragma once
#include "kits/splines/SplineMeshGenerator.h"

namespace Splines {

// A flat line along a spline, `size` wide, lying in the view plane of a camera that looks along
// +z (the plane of the level drawings), with semicircular caps. Drawn by the object's
// MeshRenderer in its material's colour; clip range, update timing and automatic updates as in
// SplineMeshGenerator.
class SplineRenderer : public SplineMeshGenerator {
public:
    static constexpr int kCapRings = 6;

protected:
    Profile profile() const override;
};

}  // namespace Splines
