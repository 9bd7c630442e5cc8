#pragma once
// The summaries of a run as one JSON document, for scripts: numbers as
// numbers, null where a level is -infinity (silence).

#include <optional>
#include <string>
#include <vector>

#include "summary.h"

namespace tarn::render {

// One file of a run: what was read and written, and what the render did or
// why it failed.
struct FileReport {
    std::string input_file;  // empty: the built-in signal
    std::string output_file;
    std::string plot_file;   // empty: none drawn
    std::string error;       // empty: rendered
    size_t frames = 0;
    double sample_rate = 0.0;
    uint32_t channels = 0;
    std::optional<double> threshold_db;
    Summary summary;
};

// {"plugin": name, "files": [...], "failed": count}
std::string format_json(const std::string& plugin, const std::vector<FileReport>& files);

}  // namespace tarn::render
