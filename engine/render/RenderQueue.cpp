#include "engine/render/RenderQueue.h"

#include <algorithm>

namespace Engine {
namespace {

bool DrawsBefore(const Renderer* a, const Renderer* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationOrder() < b->creationOrder();
}

}  // namespace

std::vector<Renderer*>& RenderQueue::List() {
    static std::vector<Renderer*> list;
    return list;
}

void RenderQueue::Add(Renderer* r) {
    List().push_back(r);
}

void RenderQueue::Remove(Renderer* r) {
    auto& list = List();
    auto it = std::find(list.begin(), list.end(), r);
    if (it != list.end()) list.erase(it);  // keeps the rest in order
}

const std::vector<Renderer*>& RenderQueue::Sorted() {
    auto& list = List();
    // sortingOrder is a plain field, so a change is only seen here; the check is linear and
    // std::sort works in place (the keys are unique, so stability is not needed).
    if (!std::is_sorted(list.begin(), list.end(), DrawsBefore)) std::sort(list.begin(), list.end(), DrawsBefore);
    return list;
}

void RenderQueue::CollectVisible(std::vector<Renderer*>& out) {
    out.clear();
    ForEachVisible([&out](Renderer& r) { out.push_back(&r); });
}

int RenderQueue::count() { return int(List().size()); }

}  // namespace Engine
