#include "editor/theme/font_data.h"

namespace tarn::editor {
namespace {

alignas(4) constexpr unsigned char regular[] = {
#include "Inter-Regular.ttf.inc"
};
alignas(4) constexpr unsigned char semibold[] = {
#include "Inter-SemiBold.ttf.inc"
};

}  // namespace

std::span<const unsigned char> inter_regular_ttf() { return regular; }
std::span<const unsigned char> inter_semibold_ttf() { return semibold; }

}  // namespace tarn::editor
