#include "editor/views/view_text.h"

#include <cmath>
#include <cstdio>

namespace tarn::editor {
namespace {

std::string format(const char* pattern, float v) {
    // Under 0.05 in size the text would read "-0.0" for a negative v.
    const double d = std::fabs(v) < 0.05f ? 0.0 : static_cast<double>(v);
    char text[48];
    std::snprintf(text, sizeof text, pattern, d);
    return text;
}

}  // namespace

std::string one_decimal(float v) { return format("%.1f", v); }

std::string signed_one_decimal(float v) { return format("%+.1f", v); }

}  // namespace tarn::editor
