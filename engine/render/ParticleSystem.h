#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;  // current colour (faded over the lifetime when the system fades)
    float size = 0;
    float age = 0;
    float lifetime = 0;
};

// A burst effect that draws itself: each cycle of `duration` seconds starts with a burst of
// `burstCount` particles at the object's position, flying out in the XY plane at
// `startSpeed`, pulled by `gravity`, living `startLifetime` seconds. Particles are simulated
// after all updates in game time (so they freeze with the time scale) and are kept in world
// space, so moving the emitter does not drag the particles already out.
//
// The directions come from a generator seeded with `randomSeed` at every Play, so a headless
// run draws the same effect each time. Play() always restarts: it clears what is alive,
// rewinds to time 0, emits the first burst at once and counts the play.
//
// The system is drawn while it is enabled and its object active; deactivating clears it.
// With `playOnAwake` it plays whenever it becomes enabled.
class ParticleSystem : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Particles; }

    float duration = 1;  // seconds per cycle (at least 0.01)
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float speedVariation = 0;  // 0..1: each particle's speed is startSpeed × (1 − variation × random)
    float startSize = 0.2f;
    Color startColor = Color::White();
    bool fadeOut = true;  // alpha falls linearly to 0 over each particle's life
    Vector3 gravity;      // world units per second squared
    int burstCount = 30;
    int maxParticles = 1000;
    uint32_t randomSeed = 1;

    void Play();
    // Stops emitting; the particles already out live on.
    void Stop();
    // Removes every live particle; playing state unchanged.
    void Clear();
    // Advances the simulation by `dt` seconds (the frame loop does this after updates).
    void Simulate(float dt);

    // From Play until Stop, or until a non-looping system has ended its cycle and its last
    // particle has died.
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const;
    int particleCount() const { return int(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Seconds into the current cycle.
    float time() const { return float(m_time); }
    // Number of times Play took effect.
    int playCount() const { return m_playCount; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Emit(int count);
    float NextUnit();  // uniform in [0, 1)

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_stopped = false;
    double m_time = 0;
    int m_playCount = 0;
    int64_t m_playFrame = -1;
    uint32_t m_rng = 1;
};

}  // namespace Engine
