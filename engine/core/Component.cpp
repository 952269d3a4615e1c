/*
 * Turns a component's requests into calls on the shared Runtime, passing itself as the owner of
 * its coroutines and delayed calls. SetEnabled changes the local flag first and then lets the
 * Runtime act on it.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return m_gameObject->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Unattached, still being built or destroyed: only the flag changes, and no enable or disable
    // step runs from here.
    if (!m_gameObject || m_gameObject->m_building || IsDestroyed()) return;
    Runtime& rt = Runtime::Get();
    if (enabled) {
        // Before Awake, or on an inactive object, enabling is just remembered in the flag.
        if (m_awoken && m_gameObject->activeInHierarchy()) rt.EnableComponent(this);
    } else {
        rt.DisableComponent(this);
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return Runtime::Get().StartCoroutine(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle& handle) {
    if (handle.id) Runtime::Get().StopCoroutine(handle.id);
    // Clearing the id makes a second stop through the same handle do nothing.
    handle.id = 0;
}

void Component::StopAllCoroutines() { Runtime::Get().StopAllCoroutines(this); }

void Component::ScheduleInvoke(MethodKey key, InvokeThunk call, float delay, float repeat) {
    if (IsDestroyed()) return;
    Runtime::Get().ScheduleInvoke(this, key, call, delay, repeat);
}

void Component::CancelInvokeKey(const MethodKey& key, bool matchKey) {
    // A null key stands for every delayed call of this component.
    Runtime::Get().CancelInvokes(this, matchKey ? &key : nullptr);
}

bool Component::IsInvokingKey(const MethodKey& key, bool matchKey) const {
    return Runtime::Get().IsInvoking(this, matchKey ? &key : nullptr);
}

}  // namespace Engine
