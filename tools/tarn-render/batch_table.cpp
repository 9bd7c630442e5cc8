#include "batch_table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tarn::render {

std::string format_batch_table(const std::vector<FileReport>& files) {
    size_t width = 4;
    for (const FileReport& f : files) width = std::max(width, f.output_file.size());
    const int w = static_cast<int>(std::min<size_t>(width, 48));
    char line[512];
    std::snprintf(line, sizeof line, "%-*s %9s %9s %9s %9s %9s\n", w, "file", "in LUFS", "out LUFS",
                  "out dBTP", "max red.", "TP overs");
    std::string out = line;
    size_t failed = 0;
    for (const FileReport& f : files) {
        const Summary& s = f.summary;
        if (!f.error.empty()) {
            ++failed;
            std::snprintf(line, sizeof line, "%-*s failed: %s\n", w, f.output_file.c_str(), f.error.c_str());
        } else {
            std::snprintf(line, sizeof line, "%-*s %9.2f %9.2f %9.2f %9.2f %9zu\n", w, f.output_file.c_str(),
                          s.input.integrated_lufs, s.output.integrated_lufs, s.output.true_peak_dbtp,
                          s.max_reduction_db, s.true_peak_overs);
        }
        out += line;
    }
    std::snprintf(line, sizeof line, "%zu of %zu files rendered\n", files.size() - failed, files.size());
    return out + line;
}

}  // namespace tarn::render
