#pragma once
// 32-bit float values as saved-state JSON numbers.

#include <optional>
#include <string>
#include <string_view>

namespace tarn::fw::state {

// The shortest decimal text that reads back as the same float, as a JSON
// number: "-1.5", "150.0" (whole numbers keep ".0"), "0.00001", "1e-45",
// "3.4e38". Plain decimal notation for magnitudes from 1e-5 to below 1e16,
// exponent notation outside. Not-finite values have no JSON number: "null".
std::string format_f32(float value);

// The float nearest to a JSON number's text; nullopt when it is beyond the
// float range (it would become an infinity) or is no number at all.
// Magnitudes below the smallest float round to zero or a denormal, as usual.
std::optional<float> parse_f32(std::string_view text);

} // namespace tarn::fw::state
