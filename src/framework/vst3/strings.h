#pragma once
// Text across the VST3 boundary: fixed-size ASCII/UTF-8 arrays and UTF-16
// arrays, always zero-terminated and truncated to fit, never overrun.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarn::fw::vst3 {

// Copies text into dst[0..capacity), truncating on a character boundary; the
// rest of dst is zero-filled.
void copy_utf8(char* dst, std::size_t capacity, std::string_view text);
// UTF-8 to UTF-16 (characters outside the basic plane become surrogate
// pairs; malformed bytes become U+FFFD), truncated on a character boundary
// and zero-filled like copy_utf8.
void copy_utf16(char16_t* dst, std::size_t capacity, std::string_view utf8);

template <std::size_t N>
void copy_utf8(char (&dst)[N], std::string_view text) { copy_utf8(dst, N, text); }
template <std::size_t N>
void copy_utf16(char16_t (&dst)[N], std::string_view utf8) { copy_utf16(dst, N, utf8); }

// A host's zero-terminated UTF-16 text as UTF-8, reading at most max_units
// code units (a host string without its terminator is cut there).
std::string utf8_of(const char16_t* text, std::size_t max_units);

}  // namespace tarn::fw::vst3
