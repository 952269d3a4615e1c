#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace Splines {

class SplineComputer;

// A junction: a scene object, with its world position, where splines meet. Each connection
// names a spline and the index of its point that lies at the junction. Splines that share a
// junction refer to the same Node object, so junctions are compared by identity. A follower that
// passes a connected point reports the node (SplineFollower::onNode).
//
// The node does not move the points: whoever builds the level places a spline's end points
// where its nodes are.
class Node : public Engine::Component {
public:
    struct Connection {
        Engine::Handle<SplineComputer> spline;
        int pointIndex = 0;
    };

    // Connects point `pointIndex` of `spline` to this node. Refused with a log line for a
    // missing spline or a point it does not have; connecting twice changes nothing.
    bool AddConnection(SplineComputer* spline, int pointIndex);
    bool RemoveConnection(SplineComputer* spline, int pointIndex);
    bool HasConnection(const SplineComputer* spline, int pointIndex) const;
    // The live connections in the order they were made (connections whose spline is gone or no
    // longer has the point are dropped first).
    const std::vector<Connection>& GetConnections();

    Engine::Vector3 position() const;

    void OnDestroy() override;

private:
    void Prune();
    std::vector<Connection> m_connections;
};

}  // namespace Splines
