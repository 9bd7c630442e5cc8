#include "framework/params/float_range.h"

#include <algorithm>
#include <cmath>

namespace tarn::fw {

float FloatRange::clamp(float plain) const {
    if (!(plain >= min)) return min; // also NaN
    return plain > max ? max : plain;
}

float FloatRange::normalize(float plain) const {
    const float t = (clamp(plain) - min) / (max - min);
    return mapping == Mapping::skewed ? std::pow(t, factor) : t;
}

float FloatRange::unnormalize(float normalized) const {
    const float n = normalized >= 0.0f ? std::min(normalized, 1.0f) : 0.0f; // NaN gives 0
    const float shaped = mapping == Mapping::skewed ? std::pow(n, 1.0f / factor) : n;
    return min + shaped * (max - min);
}

float FloatRange::snap(float plain, float step) const {
    if (step <= 0.0f) return clamp(plain);
    // std::round rounds half away from zero, as hosts and saved projects expect.
    return clamp(std::round(plain / step) * step);
}

} // namespace tarn::fw
