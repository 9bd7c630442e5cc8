#pragma once
// Numbers as the views write them.

#include <string>

namespace tarn::editor {

// U+2212, the minus sign of reductions (the hyphen-minus writes negative levels).
inline constexpr char MINUS_SIGN[] = "\u2212";

// One decimal, rounded to nearest; a value that rounds to zero is "0.0",
// never "-0.0".
std::string one_decimal(float v);
// The same with its sign always written: "+0.0", "+3.5", "-1.2".
std::string signed_one_decimal(float v);

}  // namespace tarn::editor
