#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/layout/panels.h"

namespace tarn::editor {
namespace {

double db_of(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }

}  // namespace

int format_dbfs(char* out, int size, double linear) { return std::snprintf(out, size, "%.2f dBFS", db_of(linear)); }

int format_at_output(char* out, int size, double ceiling_db, double output_db) {
    return std::snprintf(out, size, "at the output %.2f \u00b7", ceiling_db + output_db);
}

int format_cascade_span(char* out, int size, double threshold, double step_ratio) {
    return std::snprintf(out, size, "%.1f \u2192 %.1f dBFS", db_of(threshold),
                         db_of(threshold * step_ratio * step_ratio));
}

}  // namespace tarn::editor
