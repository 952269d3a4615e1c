/*
 * Keeps the list of spline points that meet at one scene object and mirrors each entry as a link
 * held by the spline, so that either side can look up the other. AddConnection writes both sides;
 * RemoveConnection and OnDestroy clear both. Entries that go stale in between stay in the list
 * until GetConnections prunes them.
 */
#include "kits/splines/Node.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "kits/splines/SplineComputer.h"

namespace Splines {

bool Node::AddConnection(SplineComputer* spline, int pointIndex) {
    if (!spline || spline->IsDestroyed()) {
        Engine::Debug::LogError("Node '" + name + "': cannot connect a missing spline");
        return false;
    }
    if (pointIndex < 0 || pointIndex >= spline->pointCount()) {
        Engine::Debug::LogError("Node '" + name + "': spline '" + spline->name + "' has no point " +
                                std::to_string(pointIndex) + "; not connected");
        return false;
    }
    if (HasConnection(spline, pointIndex)) return true;
    m_connections.push_back({Engine::Handle<SplineComputer>(spline), pointIndex});
    spline->LinkNode(this, pointIndex);
    return true;
}

bool Node::RemoveConnection(SplineComputer* spline, int pointIndex) {
    auto it = std::find_if(m_connections.begin(), m_connections.end(), [&](const Connection& c) {
        return c.spline.Raw() == spline && c.pointIndex == pointIndex;
    });
    if (it == m_connections.end()) return false;
    // The entry goes even when the spline is already destroyed; only the mirrored link needs a
    // live spline.
    m_connections.erase(it);
    if (spline && !spline->IsDestroyed()) spline->UnlinkNode(this, pointIndex);
    return true;
}

bool Node::HasConnection(const SplineComputer* spline, int pointIndex) const {
    for (const Connection& c : m_connections)
        if (c.spline.Get() == spline && c.pointIndex == pointIndex) return true;
    return false;
}

// A spline cut from 5 points to 4 loses a connection to index 4 here. No unlinking is needed, as
// SetPoints has already pruned the spline's own links.
void Node::Prune() {
    std::erase_if(m_connections, [](const Connection& c) {
        SplineComputer* s = c.spline.Get();
        return !s || c.pointIndex >= s->pointCount();
    });
}

const std::vector<Node::Connection>& Node::GetConnections() {
    Prune();
    return m_connections;
}

Engine::Vector3 Node::position() const { return transform().position(); }

void Node::OnDestroy() {
    for (const Connection& c : m_connections)
        if (SplineComputer* s = c.spline.Get()) s->UnlinkNode(this, c.pointIndex);
    m_connections.clear();
}

}  // namespace Splines
