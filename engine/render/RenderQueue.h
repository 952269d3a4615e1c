#pragma once
#include <vector>

namespace Engine {

class Renderer;

// Every renderer that exists, in draw order: ascending `sortingOrder`, then creation order.
// The device layer walks it once per frame; the walk re-sorts in place only when an order
// changed and allocates nothing in steady state. Renderers join when they are made and leave
// when their memory is released; the walk skips those that are not visible (disabled,
// inactive, destroyed earlier in the frame). Main thread only.
class RenderQueue {
public:
    // Calls fn(Renderer&) for each visible renderer, back to front.
    template <class Fn>
    static void ForEachVisible(Fn&& fn);
    // Fills `out` (cleared first, capacity kept) with the visible renderers, back to front.
    static void CollectVisible(std::vector<Renderer*>& out);
    // All registered renderers, visible or not, in draw order.
    static const std::vector<Renderer*>& Sorted();
    static int count();

private:
    friend class Renderer;
    static void Add(Renderer* r);
    static void Remove(Renderer* r);
    static std::vector<Renderer*>& List();
};

}  // namespace Engine

#include "engine/render/Renderer.h"

namespace Engine {

template <class Fn>
void RenderQueue::ForEachVisible(Fn&& fn) {
    const std::vector<Renderer*>& list = Sorted();
    // A draw callback must not make or release renderers; index access keeps a violation
    // from reading freed memory through a stale iterator.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isVisible()) fn(*list[i]);
}

}  // namespace Engine
