#pragma once
// The two Inter 3.019 faces as TrueType bytes, embedded at build from the
// inter-ui package's WOFF files.

#include <span>

namespace tarn::editor {

std::span<const unsigned char> inter_regular_ttf();
std::span<const unsigned char> inter_semibold_ttf();

}  // namespace tarn::editor
