#include "test_signal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarn::render {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Deterministic white noise in [-1, 1], so every render is the same.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

// A kick: a sine falling from 150 Hz to 50 Hz with a fast decay, and a click.
double kick(double t, Noise& noise) {
    // The phase of 50 + 100·e^(−30t) Hz, integrated.
    const double phase = two_pi * (50.0 * t + 100.0 * (1.0 - std::exp(-t * 30.0)) / 30.0);
    return 1.4 * std::sin(phase) * std::exp(-t * 9.0) + 0.3 * noise.next() * std::exp(-t * 200.0);
}

// A snare: a noise burst over a short 190 Hz body.
double snare(double t, Noise& noise) {
    return (0.8 * noise.next() + 0.5 * std::sin(two_pi * 190.0 * t)) * std::exp(-t * 18.0);
}

}  // namespace

Audio make_test_signal(double sample_rate, double seconds) {
    Audio audio;
    audio.sample_rate = sample_rate;
    audio.channels = 2;
    const auto frames = static_cast<size_t>(seconds * sample_rate);
    audio.samples.resize(frames * 2);
    Noise noise;
    const double beat = 0.5;  // seconds between kicks (120 bpm)
    const double sweep_rate = std::log(20000.0 / 20.0) / seconds;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sample_rate;
        const double in_beat = std::fmod(t, beat);
        const double off_beat = std::fmod(t + beat / 2.0, beat);
        const double drums = kick(in_beat, noise) + (t >= beat / 2.0 ? snare(off_beat, noise) : 0.0);
        const double bass = 0.35 * std::sin(two_pi * 55.0 * t);
        // Logarithmic sweep from 20 Hz to 20 kHz over the whole signal.
        const double sweep = 0.2 * std::sin(two_pi * 20.0 * (std::exp(sweep_rate * t) - 1.0) / sweep_rate);
        const double left = drums + bass + sweep;
        const double right = drums + bass - sweep;
        audio.samples[2 * i] = static_cast<float>(left);
        audio.samples[2 * i + 1] = static_cast<float>(right);
    }
    return audio;
}

}  // namespace tarn::render
