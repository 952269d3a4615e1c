/*
 * Computes world values by walking the owners' parents up to the root. Points are scaled, rotated
 * and moved at each level, and the inverse undoes this from the root down. Rotation is held as
 * both quaternion and degrees, so each setter writes both.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace Engine {

Transform* Transform::parent() const {
    GameObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = q;
    // Z-X-Y decomposition, the inverse of Quaternion::Euler.
    float sx = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float ex = std::asin(sx);
    float ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    float ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    m_localEuler = Vector3{ex, ey, ez} * Mathf::Rad2Deg;
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    m_localEuler = degrees;
    m_localRotation = Quaternion::Euler(degrees);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    // With scale 2, no rotation and position 3, a local x of 1 becomes 5 in the parent's space.
    for (const Transform* t = this; t; t = t->parent())
        p = t->m_localRotation * Vector3::Scale(t->localScale, p) + t->localPosition;
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = world;
    if (const Transform* par = parent()) p = par->InverseTransformPoint(world);
    p = m_localRotation.Inverse() * (p - localPosition);
    // A zero scale has no inverse, so that axis yields 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

Vector3 Transform::position() const { return TransformPoint(Vector3{}); }

void Transform::SetPosition(const Vector3& world) {
    const Transform* par = parent();
    localPosition = par ? par->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    // Ancestors multiply on the left, so the child's own rotation applies first.
    for (const Transform* t = parent(); t; t = t->parent()) q = t->m_localRotation * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    // Rotation is ignored: under a parent scaled (2, 1, 1), a child turned 90° about z still
    // reports x as 2.
    for (const Transform* t = parent(); t; t = t->parent()) s = Vector3::Scale(s, t->localScale);
    return s;
}

}  // namespace Engine
