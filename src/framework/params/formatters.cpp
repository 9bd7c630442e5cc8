#include "framework/params/formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarn::fw {

namespace {

// Rounds v to d decimals half away from zero and writes exactly that decimal, so the
// zero test and the text agree (printf alone rounds exact ties to even). v * 10^d is
// exact in double for any float v and d <= 9.
std::string fixed(double v, int decimals) {
    const int d = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, d);
    double r = std::round(v * scale);
    if (r == 0.0) r = 0.0; // -0 becomes +0: never "-0.00"
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, std::isfinite(r) ? r / scale : v);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof buf} - 1)));
}

} // namespace

std::string format_rounded(float value, int decimals) {
    return fixed(static_cast<double>(value), decimals);
}

std::string format_adaptive_ms(float ms) {
    if (ms < 10.0f) return format_rounded(ms, 2);
    if (ms < 100.0f) return format_rounded(ms, 1);
    return format_rounded(ms, 0);
}

std::string format_hz_khz(float hz) {
    if (std::round(hz) < 1000.0f) return fixed(static_cast<double>(hz), 1) + " Hz";
    return fixed(static_cast<double>(hz) / 1000.0, 1) + " kHz";
}

} // namespace tarn::fw
