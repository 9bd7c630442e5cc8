#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarn::fw {

// Every function here is pure and may allocate: [thread-safe, never audio-thread].

// The text without white space at either end.
std::string_view trim(std::string_view text);

// The whole text as a decimal number (optional sign, fraction, exponent). Anything
// else, and any value that is not finite, gives nullopt.
std::optional<double> parse_decimal(std::string_view text);

// Trims, then removes `unit` from the end for as long as the text ends with it (the
// unit's leading blank is part of the match: "6dB" stays unparsable for " dB"), then
// parses the rest with parse_decimal.
std::optional<double> parse_with_unit(std::string_view text, std::string_view unit);

// A note name such as "A4", "c#-1", "G# 3": letter, optional '#' (not after E or B),
// optional blanks, whole octave with optional sign. Gives 440 * 2^((midi - 69) / 12) Hz.
std::optional<double> parse_note_name(std::string_view text);

// A frequency typed by a user, in Hz: "D#5, -23 ct." (note and cents), "A4" (note),
// "1.5 kHz", "150 Hz", "150". Trailing blanks and letters h, k, z are dropped from a
// number; a text ending in "khz" (any case) is in kilohertz.
std::optional<double> parse_frequency(std::string_view text);

// "on" or "true" in any case (after trimming) is true; every other text is false.
bool parse_toggle(std::string_view text);

// Index of the variant whose name equals the trimmed text exactly, or nullopt.
std::optional<int32_t> parse_choice(std::string_view text, std::span<const std::string> variants);

} // namespace tarn::fw
