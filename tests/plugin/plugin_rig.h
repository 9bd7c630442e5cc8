#pragma once
// A TarnPlugin driven like a host would: planar float buffers processed in place in
// blocks of a chosen size, plus the few signals and comparisons the loop tests share.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/tarn_params.h"
#include "plugin/tarn_plugin.h"

namespace tarn::test_rig {

using Buffer = std::vector<std::vector<float>>; // [channel][sample]

inline constexpr float fs48 = 48000.0f;
inline constexpr double two_pi = 6.283185307179586;

// A sine of amplitude a and frequency f (Hz), the same on every channel unless spread.
inline Buffer sine(std::size_t channels, std::size_t n, double a, double f, double fs = 48000.0) {
    Buffer b(channels, std::vector<float>(n));
    for (std::size_t c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < n; ++i)
            b[c][i] = static_cast<float>(a * std::sin(two_pi * f * static_cast<double>(i) / fs +
                                                      0.7 * static_cast<double>(c)));
    return b;
}

inline Buffer constant(std::size_t channels, std::size_t n, float v) {
    return Buffer(channels, std::vector<float>(n, v));
}

// Processes the whole buffer in place, in blocks of `block` samples (the last one shorter).
inline void run(TarnPlugin& plug, Buffer& buf, std::size_t block = 512, std::size_t from = 0,
                std::size_t to = SIZE_MAX) {
    const std::size_t n = buf.empty() ? 0 : std::min(to, buf[0].size());
    std::vector<float*> ptrs(buf.size());
    for (std::size_t at = from; at < n; at += block) {
        for (std::size_t c = 0; c < buf.size(); ++c)
            ptrs[c] = buf[c].data() + at;
        plug.process(ptrs.data(), static_cast<std::uint32_t>(buf.size()),
                     static_cast<std::uint32_t>(std::min(block, n - at)));
    }
}

inline bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Index of the first sample whose bits differ, or -1 when the channels are identical.
inline long first_difference(const std::vector<float>& a, const std::vector<float>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!same_bits(a[i], b[i])) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

inline double peak(const std::vector<float>& v, std::size_t from = 0) {
    double p = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(double(v[i])));
    return p;
}

inline double from_db(double db) {
    return std::pow(10.0, db / 20.0);
}

// The settings under which every sample under the threshold passes unchanged.
inline void set_neutral(TarnParams& p) {
    p.drive.set_plain(0.0f);
    p.env_on.set_plain(false);
    p.mode.set_plain(0);
    p.output.set_plain(0.0f);
    p.out_follow.set_plain(false);
    p.listen.set_plain(0);
    p.bypass.set_plain(false);
}

} // namespace tarn::test_rig
