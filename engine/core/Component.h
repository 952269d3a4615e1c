#pragma once
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/MethodKey.h"
#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;

// A behaviour on a scene object. The engine calls, in this order over its life: Awake (once,
// when its object is first active), OnEnable (each time it becomes active and enabled),
// Start (once, before its first Update), Update and LateUpdate (every frame while active and
// enabled), OnDisable, OnDestroy.
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enableNotified; }

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Timed sequences owned by this component. The first step runs inside this call. They
    // stop when the object is deactivated or destroyed (not when the component is disabled).
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls of a method of this component after `delay` seconds of game time.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        static_assert(std::is_base_of_v<Component, T>);
        ScheduleInvoke(MethodKey::Of(method), &CallMethod<T>, delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float repeatRate) {
        static_assert(std::is_base_of_v<Component, T>);
        ScheduleInvoke(MethodKey::Of(method), &CallMethod<T>, delay, repeatRate);
    }
    // How a delayed call reaches its method: the key holds the member pointer's bytes, so a
    // scheduled call needs no closure (and no allocation).
    using InvokeThunk = void (*)(Component* owner, const MethodKey& key);
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MethodKey::Of(method), true);
    }
    void CancelInvoke() { CancelInvokeKey({}, false); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MethodKey::Of(method), true);
    }
    bool IsInvoking() const { return IsInvokingKey({}, false); }

private:
    friend class Runtime;
    friend class GameObject;
    template <class T>
    static void CallMethod(Component* owner, const MethodKey& key) {
        void (T::*method)() = nullptr;
        std::memcpy(&method, key.bytes.data(), sizeof method);
        (static_cast<T*>(owner)->*method)();
    }
    void ScheduleInvoke(MethodKey key, InvokeThunk call, float delay, float repeat);
    void CancelInvokeKey(const MethodKey& key, bool matchKey);
    bool IsInvokingKey(const MethodKey& key, bool matchKey) const;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enableNotified = false;
    bool m_started = false;
    bool m_startQueued = false;
    int m_registryIndex = -1;
};

}  // namespace Engine

// Components are always used together with their objects.
#include "engine/core/GameObject.h"
