#pragma once

#include <string>

namespace tarn::fw {

// Every function here is pure and allocates: [thread-safe, never audio-thread].

// v with exactly `decimals` decimals; a value that rounds to zero at that precision
// (half away from zero) is written as plain zero, so -0.004 never shows as "-0.00".
std::string format_rounded(float value, int decimals);

// Milliseconds with a precision that follows the size after rounding: under 10 two
// decimals, under 100 one decimal, otherwise none ("3.00", "42.5", "150"; 9.998 gives
// "10.0" and 99.96 gives "100").
std::string format_adaptive_ms(float ms);

// Hertz with one decimal and its unit: "150.0 Hz" while round(v) < 1000, otherwise
// kilohertz ("1.0 kHz" for 999.6, "12.0 kHz").
std::string format_hz_khz(float hz);

} // namespace tarn::fw
