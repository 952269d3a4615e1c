#include "app/scenes/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "src/presentation/SoundManager.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = SoundBank::kSampleRate;

// A mono buffer that notes are mixed into. With `wrap`, what runs past the end continues at
// the start, so a loop has no gap and no click at its seam.
struct Buffer {
    std::vector<float> samples;
    bool wrap = false;

    explicit Buffer(double seconds, bool wrapAround = false)
        : samples(size_t(std::lround(seconds * kRate)), 0.0f), wrap(wrapAround) {}

    void Add(long index, float value) {
        const long n = long(samples.size());
        if (wrap) index = ((index % n) + n) % n;
        if (index >= 0 && index < n) samples[size_t(index)] += value;
    }
};

enum class Voice { Bell, Soft, Triangle, Pluck };

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double TriangleOf(double phase) {
    // 2 / pi * asin(sin(phase)), from the phase itself: rises from -1 to 1 over the half turn
    // around phase 0, falls back over the next.
    double u = std::fmod(phase + kPi / 2, 2.0 * kPi);
    if (u < 0) u += 2.0 * kPi;
    return (u < kPi ? u - kPi / 2 : 3.0 * kPi / 2 - u) * (2.0 / kPi);
}

// One note: a short attack, then an exponential decay over `length` seconds. `bend` glides the
// pitch by that many semitones over the note.
//
// A steady note turns its phase by the same angle every sample, so its sine comes from a
// rotation (and its overtones from the double- and triple-angle formulas) and its decays from
// a factor per sample: a few multiplications a sample instead of several sin and exp calls,
// which is what lets every clip be made in a few milliseconds. A bent note takes the direct way.
void Note(Buffer& b, double start, double freq, double length, float gain, Voice voice, double bend = 0.0) {
    const long first = long(std::lround(start * kRate));
    const long count = long(std::lround(length * kRate));
    const double attack = voice == Voice::Soft ? 0.03 : 0.004;
    const double decayRate = (voice == Voice::Soft ? 2.5 : 6.0) / length;
    auto shape = [&](double t) {
        return std::min(1.0, t / attack) * std::min(1.0, (length - t) / 0.01);  // a 10 ms release keeps the end clean
    };
    if (bend != 0.0) {
        double phase = 0.0;
        for (long i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double f = freq * std::pow(2.0, bend * t / length / 12.0);
            phase += 2.0 * kPi * f / kRate;
            const double env = shape(t) * std::exp(-t * decayRate);
            double s = 0.0;
            switch (voice) {
                case Voice::Bell: s = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase); break;
                case Voice::Soft: s = std::sin(phase) + 0.15 * std::sin(2.0 * phase); break;
                case Voice::Triangle: s = TriangleOf(phase); break;
                case Voice::Pluck:
                    s = std::sin(phase) * (0.6 + 0.4 * std::exp(-t * 30.0)) + 0.3 * std::sin(3.0 * phase) * std::exp(-t * 20.0);
                    break;
            }
            b.Add(first + i, float(s * env) * gain);
        }
        return;
    }
    const double step = 2.0 * kPi * freq / kRate;
    const double cs = std::cos(step), sn = std::sin(step);
    // The phase after the first sample's step, as the direct form accumulates it.
    double c = std::cos(step), si = std::sin(step);
    double phase = step;
    const double decay = std::exp(-decayRate / kRate), pluck30 = std::exp(-30.0 / kRate), pluck20 = std::exp(-20.0 / kRate);
    double env = 1.0, e30 = 1.0, e20 = 1.0;
    for (long i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double s = 0.0;
        switch (voice) {
            case Voice::Bell: s = si + 0.35 * (2.0 * si * c) + 0.12 * (si * (3.0 - 4.0 * si * si)); break;
            case Voice::Soft: s = si + 0.15 * (2.0 * si * c); break;
            case Voice::Triangle: s = TriangleOf(phase); break;
            case Voice::Pluck: s = si * (0.6 + 0.4 * e30) + 0.3 * (si * (3.0 - 4.0 * si * si)) * e20; break;
        }
        b.Add(first + i, float(s * shape(t) * env) * gain);
        const double nc = c * cs - si * sn;
        si = si * cs + c * sn;
        c = nc;
        phase += step;
        env *= decay;
        e30 *= pluck30;
        e20 *= pluck20;
    }
}

std::shared_ptr<Engine::AudioClip> ToClip(const char* name, Buffer& b, float peak = 0.8f) {
    float top = 0.0f;
    for (float s : b.samples) top = std::max(top, std::fabs(s));
    if (top > 0.0f)
        for (float& s : b.samples) s *= peak / top;
    auto clip = Engine::AudioClip::Create(name, int(b.samples.size()), 1, kRate);
    if (clip) clip->SetData(std::span<const float>(b.samples));
    return clip;
}

}  // namespace

std::shared_ptr<Engine::AudioClip> SoundBank::Click() {
    static const auto clip = [] {
        Buffer b(0.04);
        uint32_t noise = 12345u;
        for (size_t i = 0; i < b.samples.size(); ++i) {
            const double t = double(i) / kRate;
            noise = noise * 1664525u + 1013904223u;
            const double n = double(noise >> 8) / double(1u << 24) * 2.0 - 1.0;
            b.samples[i] = float((0.7 * std::sin(2.0 * kPi * 2200.0 * t) + 0.3 * n) * std::exp(-t * 140.0));
        }
        return ToClip("Click", b, 0.6f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundBank::Toggle() {
    // Its length is how long the settings switches take to slide.
    static const auto clip = [] {
        Buffer b(0.15);
        Note(b, 0.0, 1320.0, 0.06, 0.8f, Voice::Pluck);
        Note(b, 0.06, 1760.0, 0.09, 0.7f, Voice::Pluck);
        return ToClip("Toggle", b, 0.5f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundBank::Win() {
    static const auto clip = [] {
        Buffer b(1.1);
        const double notes[] = {72, 76, 79, 84};  // C E G C, rising
        for (int i = 0; i < 4; ++i) Note(b, 0.09 * i, Midi(notes[i]), 0.75 - 0.05 * i, 0.8f, Voice::Bell);
        Note(b, 0.36, Midi(88), 0.7, 0.35f, Voice::Bell);
        return ToClip("Win", b);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundBank::Fail() {
    static const auto clip = [] {
        Buffer b(0.55);
        Note(b, 0.0, Midi(62), 0.22, 0.8f, Voice::Triangle, -1.0);
        Note(b, 0.18, Midi(57), 0.36, 0.8f, Voice::Triangle, -2.0);
        return ToClip("Fail", b, 0.7f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundBank::LoadingTune() {
    // Played once while the game loads: a short rising phrase over a held chord.
    static const auto clip = [] {
        Buffer b(4.0);
        const double melody[] = {67, 72, 74, 76, 79, 76, 74, 72};
        for (int i = 0; i < 8; ++i) Note(b, 0.25 * i, Midi(melody[i]), 0.6, 0.5f, Voice::Pluck);
        for (double n : {48.0, 55.0, 64.0}) Note(b, 0.0, Midi(n), 3.9, 0.25f, Voice::Soft);
        Note(b, 2.1, Midi(84), 1.8, 0.4f, Voice::Bell);
        return ToClip("LoadingTune", b, 0.6f);
    }();
    return clip;
}

std::shared_ptr<Engine::AudioClip> SoundBank::GameplayTune() {
    // Four bars of eight steps (0.2 s each) over C, A minor, F and G, in the major pentatonic
    // so that nothing clashes; tails wrap round, so the loop is seamless.
    static const auto clip = [] {
        constexpr double step = 0.2;
        Buffer b(step * 32, true);
        const double roots[4] = {48, 45, 41, 43};
        // Melody steps, -1 = rest.
        const int melody[32] = {76, -1, 79, 76, 74, -1, 72, -1,  72, -1, 76, 74, 72, -1, 69, -1,
                                69, -1, 72, 74, 76, -1, 74, 72,  74, -1, 79, -1, 76, 74, -1, -1};
        for (int i = 0; i < 32; ++i)
            if (melody[i] > 0) Note(b, step * i, Midi(melody[i]), 0.5, 0.45f, Voice::Pluck);
        for (int bar = 0; bar < 4; ++bar) {
            const double t = step * 8 * bar;
            Note(b, t, Midi(roots[bar]), step * 3.5, 0.5f, Voice::Triangle);
            Note(b, t + step * 4, Midi(roots[bar] + 7), step * 3.5, 0.4f, Voice::Triangle);
            const bool minor = bar == 1;
            for (double n : {roots[bar] + 12, roots[bar] + (minor ? 15 : 16), roots[bar] + 19})
                Note(b, t, Midi(n), step * 8.5, 0.12f, Voice::Soft);
        }
        return ToClip("GameplayTune", b, 0.6f);
    }();
    return clip;
}

namespace {

// The synthesis thread, joined by FinishSynthesis or, at the latest, when the process ends.
struct SynthesisThread {
    std::thread thread;
    ~SynthesisThread() {
        if (thread.joinable()) thread.join();
    }
};
SynthesisThread& Synthesis() {
    static SynthesisThread t;
    return t;
}

}  // namespace

void SoundBank::StartSynthesis() {
    static bool started = false;  // main thread only
    if (started) return;
    started = true;
    // The scene asks for the music first: the thread makes it first.
    Synthesis().thread = std::thread([] {
        LoadingTune();
        GameplayTune();
        Win();
        Fail();
        Click();
        Toggle();
    });
}

void SoundBank::FinishSynthesis() {
    SynthesisThread& t = Synthesis();
    if (!t.thread.joinable()) return;
    const auto start = std::chrono::steady_clock::now();
    t.thread.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[96];
    std::snprintf(line, sizeof line, "Start-up: the sounds were ready %.1f ms after they were first needed", ms);
    Engine::Debug::Log(line);
}

void SoundBank::Equip(SoundManager& manager) {
    if (manager.musicAudioSource) return;
    FinishSynthesis();
    Engine::GameObject* owner = manager.gameObject();
    auto make = [owner](const char* name) {
        auto* source = Engine::GameObject::Create(name, owner)->AddComponent<Engine::AudioSource>();
        source->playOnAwake = false;
        return source;
    };
    Engine::AudioSource* music = make("Music");
    music->volume = 0.0f;
    manager.musicAudioSource = music;
    manager.SFX_Source = make("SFX");
    manager.SFX_UI_Source = make("SFX_UI");
    manager.mainMenuMusicClip = LoadingTune();
    manager.gameplayMusicClip = GameplayTune();
    manager.gameSoundSFX.buttonClickSound = Click();
    manager.gameSoundSFX.failSound = Fail();
    manager.gameSoundSFX.winSound = Win();
    manager.gameSoundSFX.toggleBtnSound = Toggle();
}
