#include "editor/views/view_text.h"

#include <cmath>
#include <cstdio>

namespace tarn::editor {
namespace {

std::string format(const char* pattern, std::string_view before, float v, std::string_view after) {
    // Under 0.05 in size the text would read "-0.0" for a negative v.
    const double d = std::fabs(v) < 0.05f ? 0.0 : static_cast<double>(v);
    char text[96];
    const auto chars = [](std::string_view t) { return t.empty() ? "" : t.data(); };
    std::snprintf(text, sizeof text, pattern, static_cast<int>(before.size()), chars(before), d,
                  static_cast<int>(after.size()), chars(after));
    return text;
}

} // namespace

std::string one_decimal(float v, std::string_view before, std::string_view after) {
    return format("%.*s%.1f%.*s", before, v, after);
}

std::string signed_one_decimal(float v, std::string_view after) {
    return format("%.*s%+.1f%.*s", {}, v, after);
}

} // namespace tarn::editor
