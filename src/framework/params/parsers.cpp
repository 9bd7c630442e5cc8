#include "framework/params/parsers.h"

#include <charconv>
#include <cmath>

namespace tarn::fw {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool iends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && iequals(s.substr(s.size() - suffix.size()), suffix);
}

// The whole text as an integer with an optional sign.
std::optional<int64_t> parse_whole(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    int64_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// "-23 ct.", "+5 cents", "12c": leading blanks and '+' signs, trailing blanks, periods
// and the letters of "cents" go; a whole number must remain.
std::optional<int64_t> parse_cents(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '+')) s.remove_prefix(1);
    constexpr std::string_view trailing = " \t\n\r\f\v.cCeEnNtTsS";
    while (!s.empty() && trailing.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
    return parse_whole(s);
}

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> parse_decimal(std::string_view text) {
    // from_chars takes no '+' and ignores the locale, which a host may have changed.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return finite(v); // "inf" and "nan" parse, but are no value a parameter can take
}

std::optional<double> parse_with_unit(std::string_view text, std::string_view unit) {
    text = trim(text);
    while (!unit.empty() && text.ends_with(unit)) text.remove_suffix(unit.size());
    return parse_decimal(text);
}

std::optional<double> parse_note_name(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    // Semitones of C, D, E, F, G, A, B above C.
    constexpr std::string_view letters = "cdefgab";
    constexpr int semitones[] = {0, 2, 4, 5, 7, 9, 11};
    const auto letter = letters.find(lower(text.front()));
    if (letter == std::string_view::npos) return std::nullopt;
    int semitone = semitones[letter];
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '#') {
        if (letter == 2 || letter == 6) return std::nullopt; // no E# or B#
        ++semitone;
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    const auto octave = parse_whole(text);
    if (!octave || *octave < -1000 || *octave > 1000) return std::nullopt;
    const double midi = static_cast<double>((*octave + 1) * 12 + semitone);
    return finite(440.0 * std::pow(2.0, (midi - 69.0) / 12.0));
}

std::optional<double> parse_frequency(std::string_view text) {
    text = trim(text);
    if (const auto comma = text.find(','); comma != std::string_view::npos) {
        const auto note = parse_note_name(text.substr(0, comma));
        const auto cents = parse_cents(text.substr(comma + 1));
        if (note && cents)
            return finite(*note * std::pow(2.0, static_cast<double>(*cents) / 1200.0));
        // Otherwise the text is read as a plain note or number below (and fails there).
    }
    if (const auto note = parse_note_name(text)) return note;
    const bool khz = iends_with(text, "khz");
    constexpr std::string_view trailing = " \t\n\r\f\v hHkKzZ";
    while (!text.empty() && trailing.find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    const auto v = parse_decimal(text);
    if (!v) return std::nullopt;
    return finite(khz ? *v * 1000.0 : *v);
}

bool parse_toggle(std::string_view text) {
    text = trim(text);
    return iequals(text, "on") || iequals(text, "true");
}

std::optional<int32_t> parse_choice(std::string_view text, std::span<const std::string> variants) {
    text = trim(text);
    for (std::size_t i = 0; i < variants.size(); ++i)
        if (variants[i] == text) return static_cast<int32_t>(i);
    return std::nullopt;
}

} // namespace tarn::fw
