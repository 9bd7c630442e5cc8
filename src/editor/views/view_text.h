#pragma once
// Numbers as the views write them.

#include <string>
#include <string_view>

namespace tarn::editor {

// U+2212, the minus sign of reductions (the hyphen-minus writes negative levels).
inline constexpr char MINUS_SIGN[] = "\u2212";

// before, then v with one decimal (rounded to nearest), then after. A value
// that rounds to zero is written "0.0", never "-0.0".
std::string one_decimal(float v, std::string_view before = {}, std::string_view after = {});
// The same with the number's sign always written: "+0.0", "+3.5", "-1.2".
std::string signed_one_decimal(float v, std::string_view after = {});

} // namespace tarn::editor
