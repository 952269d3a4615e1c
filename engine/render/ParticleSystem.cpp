/*
 * Simulates bursts of particles: Play resets the state and emits the first burst, then LateUpdate
 * hands each frame's game time to Simulate, which ages and moves particles and starts the next
 * burst when looping. Emit draws angle and speed from NextUnit in a fixed order, so reordering
 * those draws changes the effect of a given seed. After Stop the cycle clock halts, but Simulate
 * still moves what is alive.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace Engine {
namespace {
// A cycle of zero length would keep the loop in Simulate from ending.
constexpr float kMinDuration = 0.01f;
// Frame deltas summed in double precision come out a hair off whole cycles.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

float ParticleSystem::NextUnit() {
    // xorshift32: tiny, and the same on every machine and standard library.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The upper 24 bits fit a float exactly, so the largest result is 16777215/16777216, still
    // below 1.
    return float(m_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    if (!gameObject() || IsDestroyed() || !gameObject()->activeInHierarchy()) return;
    m_particles.clear();
    m_particles.reserve(size_t(std::clamp(burstCount, 0, std::max(maxParticles, 0))));
    m_rng = randomSeed != 0 ? randomSeed : 0x9E3779B9u;  // xorshift never leaves 0
    m_playing = true;
    m_stopped = false;
    m_time = 0;
    ++m_playCount;
    // The frame's delta was spent before Play; the first step comes with the next frame.
    m_playFrame = Runtime::Get().frameCount();
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    m_stopped = true;
    m_playing = false;
}

void ParticleSystem::Clear() { m_particles.clear(); }

bool ParticleSystem::isEmitting() const {
    return m_playing && !m_stopped && (loop || m_time < std::max(duration, kMinDuration));
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = gameObject()->transform().position();
    int room = std::max(maxParticles, 0) - particleCount();
    // Room is negative when maxParticles was lowered below the live count; the loop then emits
    // nothing.
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        float angle = NextUnit() * 2.0f * Mathf::PI;
        // With startSpeed 5 and variation 0.5, speeds run from 5 down to just above 2.5.
        float speed = startSpeed * (1.0f - Mathf::Clamp01(speedVariation) * NextUnit());
        Particle p;
        p.position = origin;
        p.velocity = Vector3{std::cos(angle), std::sin(angle), 0} * speed;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = startLifetime;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age, move, and drop the dead in one pass (in place: no allocation).
    size_t w = 0;
    // w never passes r, so survivors overwrite only slots already read, and their order is kept.
    for (size_t r = 0; r < m_particles.size(); ++r) {
        Particle p = m_particles[r];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (fadeOut) p.color.a = startColor.a * (1.0f - p.age / p.lifetime);
        m_particles[w++] = p;
    }
    m_particles.resize(w);

    if (!m_playing) return;
    float cycle = std::max(duration, kMinDuration);
    m_time += dt;
    if (loop) {
        // One long step may cover several cycles: with duration 1, a dt of 2.5 from time 0 emits
        // two bursts and leaves 0.5. The max catches the tiny negative remainder that the epsilon
        // allows.
        while (m_time + kTimeEpsilon >= cycle) {
            m_time = std::max(m_time - cycle, 0.0);
            if (!m_stopped) Emit(burstCount);
        }
    } else if (m_time + kTimeEpsilon >= cycle) {
        // The clock is held at the end of the cycle, so this branch runs at each step until the
        // last particle has died.
        m_time = cycle;
        if (m_particles.empty()) m_playing = false;
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !m_playing) Play();
}

void ParticleSystem::OnDisable() {
    m_playing = false;
    m_stopped = true;
    m_particles.clear();
}

void ParticleSystem::LateUpdate() {
    // Only the automatic step is skipped; a direct call to Simulate still advances.
    if (Runtime::Get().frameCount() == m_playFrame) return;
    Simulate(Time::deltaTime());
}

}  // namespace Engine
