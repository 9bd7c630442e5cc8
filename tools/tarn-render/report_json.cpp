#include "report_json.h"

#include <nlohmann/json.hpp>

namespace tarn::render {
namespace {

using nlohmann::json;

// nlohmann-json writes a non-finite number as null.
json loudness(const Loudness& l) {
    return {{"integrated_lufs", l.integrated_lufs},
            {"loudness_range_lu", l.range_lu},
            {"max_momentary_lufs", l.max_momentary_lufs},
            {"max_short_term_lufs", l.max_short_term_lufs},
            {"sample_peak_dbfs", l.sample_peak_dbfs},
            {"true_peak_dbtp", l.true_peak_dbtp}};
}

json text_or_null(const std::string& text) { return text.empty() ? json() : json(text); }

json number_or_null(std::optional<double> v) { return v ? json(*v) : json(); }

json file(const FileReport& f) {
    json j = {{"input_file", text_or_null(f.input_file)},
              {"output_file", f.output_file},
              {"plot_file", text_or_null(f.plot_file)},
              {"error", text_or_null(f.error)}};
    if (!f.error.empty()) return j;
    const Summary& s = f.summary;
    j.update({{"frames", f.frames},
              {"sample_rate", f.sample_rate},
              {"channels", f.channels},
              {"input", loudness(s.input)},
              {"output", loudness(s.output)},
              {"max_reduction_db", s.max_reduction_db},
              {"threshold_dbfs", number_or_null(f.threshold_db)},
              {"ceiling_dbfs", number_or_null(s.ceiling_db)},
              {"over_ceiling_samples", s.over_ceiling},
              {"true_peak_overs", s.true_peak_overs}});
    return j;
}

}  // namespace

std::string format_json(const std::string& plugin, const std::vector<FileReport>& files) {
    json list = json::array();
    size_t failed = 0;
    for (const FileReport& f : files) {
        list.push_back(file(f));
        failed += f.error.empty() ? 0 : 1;
    }
    return json{{"plugin", plugin}, {"files", list}, {"failed", failed}}.dump(2) + "\n";
}

}  // namespace tarn::render
