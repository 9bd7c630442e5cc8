#include "framework/params/formatters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarn::fw {

namespace {

// v rounded to d decimals, half away from zero (printf alone rounds exact ties to even).
// v * 10^d is exact in double for any float v and d <= 9.
double rounded(double v, int d) {
    const double scale = std::pow(10.0, d);
    const double r = std::round(v * scale);
    if (r == 0.0) return 0.0; // -0 becomes +0: never "-0.00"
    return std::isfinite(r) ? r / scale : v;
}

// Writes exactly the rounded decimal, so the zero test and the text agree.
std::string fixed(double v, int decimals) {
    const int d = std::clamp(decimals, 0, 9);
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, rounded(v, d));
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof buf} - 1)));
}

} // namespace

std::string format_rounded(float value, int decimals) {
    return fixed(static_cast<double>(value), decimals);
}

// The precision is chosen from the value as it will be shown: 9.998 rounds to 10.00, so
// it is shown as "10.0", the text that 10.0 itself gives, and a parsed text shows itself.
std::string format_adaptive_ms(float ms) {
    const double v = static_cast<double>(ms);
    if (rounded(v, 2) < 10.0) return fixed(v, 2);
    if (rounded(v, 1) < 100.0) return fixed(v, 1);
    return fixed(v, 0);
}

std::string format_hz_khz(float hz) {
    if (std::round(hz) < 1000.0f) return fixed(static_cast<double>(hz), 1) + " Hz";
    return fixed(static_cast<double>(hz) / 1000.0, 1) + " kHz";
}

} // namespace tarn::fw
