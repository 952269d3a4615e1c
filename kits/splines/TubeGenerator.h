#pragma once
#include "kits/splines/SplineMeshGenerator.h"

namespace Splines {

// A round tube along a spline: rings of `sides` vertices around the curve, hemispherical caps,
// `size` thick. Clipping shows the traced part of a path (see SplineMeshGenerator).
class TubeGenerator : public SplineMeshGenerator {
public:
    static constexpr int kDefaultSides = 8;
    static constexpr int kCapRings = 4;

    int sides() const { return m_sides; }
    // 3..32 around the tube; takes effect at the next rebuild.
    void SetSides(int sides);

protected:
    Profile profile() const override;

private:
    int m_sides = kDefaultSides;
};

}  // namespace Splines
