#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

namespace Engine {
class Image;
class RectTransform;
}  // namespace Engine
namespace Splines {
class SplineRenderer;
}

// Draws the tutorial's demonstration in the interface: the tutorial's hint runs on a hidden
// spline (its line renderer is not drawn, the dialog covers the world), and this component
// mirrors the part of it that has been drawn onto interface images in front of the dialog: a
// hand at the tip of the stroke and the straight pieces of the stroke filling up behind it.
//
// The stroke is a polyline of axis-aligned pieces in the layout units of the hand's parent.
// Each piece's image is a filled image whose fill runs in the walk's direction.
class TutorialStrokeDemo : public Engine::Component {
public:
    // The tutorial hint's line: its clip-to percent is how much of the stroke is drawn.
    Engine::Handle<Splines::SplineRenderer> line;
    // The hand; its pivot is the fingertip.
    Engine::Handle<Engine::RectTransform> hand;
    // The walk's corners, first to last.
    std::vector<Engine::Vector2> corners;
    // One filled image per piece (corner i to corner i + 1).
    std::vector<Engine::Handle<Engine::Image>> pieces;

    // Where the stroke is after `distance` layout units along the walk.
    Engine::Vector2 PointAt(float distance) const;
    float Length() const;

    void LateUpdate() override;
};
