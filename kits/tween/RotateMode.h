#pragma once

namespace Tween {

// How a rotation tween turns from its start Euler angles to its target Euler angles.
enum class RotateMode {
    // Each axis turns the short way round: its change is wrapped into [-180, 180) degrees.
    Fast,
    // The Euler angles are interpolated as plain numbers, without wrapping, so a target of
    // 720 from 0 turns twice round and an incremental loop keeps adding its change.
    FastBeyond360,
};

}  // namespace Tween
