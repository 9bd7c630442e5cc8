#include "framework/state/f32_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tarn::fw::state {

std::string format_f32(float value) {
    if (!std::isfinite(value)) return "null";
    // Scientific form of the shortest round-trip digits: "-d.ddde±XX".
    char sci[32];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const std::string_view text(sci, static_cast<std::size_t>(res.ptr - sci));
    const std::size_t e_pos = text.find('e');
    std::string digits; // significant digits, no point
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) ++i;
    for (; i < e_pos; ++i) {
        if (text[i] != '.') digits.push_back(text[i]);
    }
    int exponent = 0; // value = d.ddd * 10^exponent
    std::from_chars(text.data() + e_pos + (text[e_pos + 1] == '+' ? 2 : 1),
                    text.data() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    if (point > -5 && point <= 16) {
        if (point >= n) {
            out += digits;
            out.append(static_cast<std::size_t>(point - n), '0');
            out += ".0";
        } else if (point > 0) {
            out.append(digits, 0, static_cast<std::size_t>(point));
            out += '.';
            out.append(digits, static_cast<std::size_t>(point));
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-point), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(exponent);
    return out;
}

std::optional<float> parse_f32(std::string_view text) {
    const char* const end = text.data() + text.size();
    float value = 0.0f;
    const auto res = std::from_chars(text.data(), end, value);
    if (res.ptr != end) return std::nullopt;
    if (res.ec == std::errc{}) return value;
    if (res.ec != std::errc::result_out_of_range) return std::nullopt;
    // Out of range means the nearest float is zero or an infinity. A wider
    // reading tells an underflow (kept, as a signed zero) from an overflow.
    long double wide = 0.0L;
    const auto wide_res = std::from_chars(text.data(), end, wide);
    if (wide_res.ptr != end || wide_res.ec != std::errc{} || std::fabs(wide) >= 1.0L)
        return std::nullopt;
    return std::signbit(wide) ? -0.0f : 0.0f;
}

} // namespace tarn::fw::state
