#pragma once

#include <bit>
#include <cstdint>

namespace tarn::fw {

// The 32-bit float nearest 2^-1.5, a skew that spreads the lower part of a time range.
inline constexpr float skew_2_pow_minus_1_5 = std::bit_cast<float>(uint32_t{0x3EB504F3u});

// A continuous parameter's range and the mapping between plain and normalized values.
// All arithmetic is 32-bit float, as hosts and saved projects see it. A constant
// record whose functions are pure: [thread-safe].
struct FloatRange {
    enum class Mapping : uint8_t { linear, skewed };

    float min = 0.0f;                // lowest plain value
    float max = 1.0f;                // highest plain value
    Mapping mapping = Mapping::linear;
    float factor = 1.0f;             // skew exponent: normalized = t^factor

    static constexpr FloatRange linear(float lo, float hi) { return {lo, hi, Mapping::linear, 1.0f}; }
    static constexpr FloatRange skewed(float lo, float hi, float factor) {
        return {lo, hi, Mapping::skewed, factor};
    }

    // Plain value clamped into [min, max]; NaN gives min.
    float clamp(float plain) const;
    // Plain -> normalized: clamp, t = (v - min) / (max - min), skewed t^factor.
    float normalize(float plain) const;
    // Normalized -> plain: clamp n into [0, 1]; min + n (or n^(1/factor)) * (max - min).
    float unnormalize(float normalized) const;
    // round(v / step) * step, half away from zero, then clamped; step <= 0 only clamps.
    float snap(float plain, float step) const;
};

} // namespace tarn::fw
