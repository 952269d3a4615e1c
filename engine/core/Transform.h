#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent. World values are
// computed through the parent chain on demand; levels are shallow, so nothing is cached.
class Transform {
public:
    explicit Transform(GameObject* owner) : m_owner(owner) {}

    GameObject* gameObject() const { return m_owner; }
    Transform* parent() const;

    Vector3 localPosition;
    Vector3 localScale{1, 1, 1};

    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    // Euler angles in degrees as last set (kept as given, so 725° stays 725°).
    const Vector3& localEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    Vector3 lossyScale() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
    Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }

private:
    GameObject* m_owner;
    Quaternion m_localRotation;
    Vector3 m_localEuler;
};

}  // namespace Engine
