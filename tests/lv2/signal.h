#pragma once
// Test input: two channels of tones that rise well above full scale and fall
// back into silence, so the limiter, its release and its idle path all run.

#include <cmath>
#include <cstddef>
#include <vector>

namespace tarn::lv2_test {

inline std::vector<std::vector<float>> loud_signal(std::size_t frames, std::size_t channels) {
    std::vector<std::vector<float>> out(channels, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        // A swell to about +6 dBFS and back, then silence for the last eighth.
        const double swell =
            i < frames * 7 / 8 ? 2.0 * std::sin(M_PI * static_cast<double>(i) / static_cast<double>(frames))
                               : 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            const double f = c == 0 ? 220.0 : 331.0;
            out[c][i] = static_cast<float>(swell * std::sin(2.0 * M_PI * f * t + 0.3 * static_cast<double>(c)));
        }
    }
    return out;
}

}  // namespace tarn::lv2_test
