#include "quantise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarn::render {
namespace {

// Deterministic uniform numbers in [0, 1).
struct Uniform {
    uint64_t state = 0x853C49E6748FEA9Bull;
    double next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * 0x1p-53;
    }
};

}  // namespace

void quantise(Audio& audio, int bits, bool dither) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double lowest = -scale, highest = scale - 1.0;
    const bool on_steps = std::all_of(audio.samples.begin(), audio.samples.end(), [&](float x) {
        const double k = x * scale;
        return k == std::nearbyint(k) && k >= lowest && k <= highest;
    });
    if (on_steps) return;
    Uniform noise;
    for (float& x : audio.samples) {
        // NaN has no integer: the file holds silence there, and so does the render.
        double k = std::isnan(x) ? 0.0 : static_cast<double>(x) * scale;
        if (dither) k += noise.next() - noise.next();
        k = std::clamp(std::nearbyint(k), lowest, highest);
        x = static_cast<float>(k / scale);
    }
}

}  // namespace tarn::render
