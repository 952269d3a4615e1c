#pragma once
#include "engine/core/Handle.h"

namespace Splines {

class Node;

// A junction as a follower meets it on its own spline: the node, the index of the spline's
// point that is connected to it, and that point's percent.
struct NodeConnection {
    Engine::Handle<Node> node;
    int pointIndex = 0;
    double percent = 0.0;
};

}  // namespace Splines
