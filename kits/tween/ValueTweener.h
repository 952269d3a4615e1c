#pragma once
#include <functional>
#include <type_traits>

#include "kits/tween/TweenValue.h"
#include "kits/tween/Tweener.h"

namespace Tween {

// A tween of one value of type T (float, Vector2, Vector3, Color) reached through a getter
// and a setter. The getter is called once, when play starts; the setter every frame of play.
// Both are called only while the target (if any) is alive, so they may use it freely.
template <class T>
class ValueTweener final : public Tweener {
    static_assert(TweenValue<T>::supported, "the tween library animates float, Vector2, Vector3 and Color");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTweener(Engine::Object* target, Getter getter, Setter setter, const T& end, float duration)
        : Tweener(target, duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(end) {}

    // Rotations in RotateMode::Fast: each Euler axis of the change turns the short way round.
    // (A relative rotation is never wrapped: "by 270" means 270.)
    void SetWrapAngles(bool wrap) { m_wrapAngles = wrap; }

    const T& StartValue() const { return m_start; }
    const T& EndValue() const { return m_endAbsolute; }

protected:
    void Capture() override {
        using V = TweenValue<T>;
        m_start = m_getter();
        if (m_relative) {
            m_change = m_end;
            m_endAbsolute = V::Add(m_start, m_end);
        } else {
            m_endAbsolute = m_end;
            m_change = V::Sub(m_end, m_start);
            if constexpr (std::is_same_v<T, Engine::Vector3>)
                if (m_wrapAngles) m_change = V::WrapAngles(m_change);
        }
    }

    void Apply(float eased, int64_t loopIndex) override {
        using V = TweenValue<T>;
        // The ends of a plain loop are set exactly (start + (end - start) need not equal end).
        if (loopIndex == 0 && eased == 0.0f)
            m_setter(m_start);
        else if (loopIndex == 0 && eased == 1.0f)
            m_setter(m_endAbsolute);
        else
            m_setter(V::Add(m_start, V::Scale(m_change, float(double(loopIndex) + double(eased)))));
    }

private:
    Getter m_getter;
    Setter m_setter;
    T m_end;
    T m_start{};
    T m_change{};
    T m_endAbsolute{};
    bool m_wrapAngles = false;
};

}  // namespace Tween
