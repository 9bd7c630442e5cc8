#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>

namespace tarn::render {
namespace {

double to_db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-12)); }

double peak(const Audio& a, size_t begin, size_t end) {
    double p = 0.0;
    for (size_t i = begin * a.channels; i < end * a.channels; ++i)
        p = std::max(p, static_cast<double>(std::fabs(a.samples[i])));
    return p;
}

}  // namespace

Summary summarize(const Audio& input, const Audio& output, std::optional<double> ceiling_db) {
    Summary s;
    // The meters take most of a render's time; each side measures on its own thread.
    auto input_loudness = std::async(std::launch::async, [&] { return measure_loudness(input); });
    auto output_loudness = std::async(std::launch::async, [&] { return measure_loudness(output); });
    const size_t frames = std::min(input.frames(), output.frames());
    s.input_peak_db = to_db(peak(input, 0, input.frames()));
    s.output_peak_db = to_db(peak(output, 0, output.frames()));
    const size_t window = std::max<size_t>(1, static_cast<size_t>(input.sample_rate * 0.010));
    for (size_t at = 0; at < frames; at += window) {
        const size_t end = std::min(frames, at + window);
        const double in = peak(input, at, end);
        // Silent windows say nothing about reduction.
        if (in < 1e-6) continue;
        s.max_reduction_db = std::max(s.max_reduction_db, to_db(in) - to_db(peak(output, at, end)));
    }
    s.ceiling_db = ceiling_db;
    if (ceiling_db) {
        // One 32-bit rounding step of slack: a float output rounds the ceiling itself.
        const double ceiling = std::pow(10.0, *ceiling_db / 20.0) * (1.0 + 0x1p-23);
        s.over_ceiling = static_cast<size_t>(std::count_if(
            output.samples.begin(), output.samples.end(),
            [&](float x) { return std::fabs(x) > ceiling; }));
        s.true_peak_overs = count_true_peak_overs(output, ceiling);
    }
    s.input = input_loudness.get();
    s.output = output_loudness.get();
    return s;
}

std::string format_summary(const Summary& s) {
    std::string out = "                          input    output\n";
    char line[160];
    const auto row = [&](const char* label, double in, double outv) {
        std::snprintf(line, sizeof line, "%-22s %8.2f  %8.2f\n", label, in, outv);
        out += line;
    };
    row("integrated (LUFS)", s.input.integrated_lufs, s.output.integrated_lufs);
    row("loudness range (LU)", s.input.range_lu, s.output.range_lu);
    row("max momentary (LUFS)", s.input.max_momentary_lufs, s.output.max_momentary_lufs);
    row("max short-term (LUFS)", s.input.max_short_term_lufs, s.output.max_short_term_lufs);
    row("sample peak (dBFS)", s.input.sample_peak_dbfs, s.output.sample_peak_dbfs);
    row("true peak (dBTP)", s.input.true_peak_dbtp, s.output.true_peak_dbtp);
    std::snprintf(line, sizeof line,
                  "input peak     %8.2f dBFS\n"
                  "output peak    %8.2f dBFS\n"
                  "max reduction  %8.2f dB\n",
                  s.input_peak_db, s.output_peak_db, s.max_reduction_db);
    out += line;
    if (s.ceiling_db) {
        std::snprintf(line, sizeof line,
                      "over ceiling   %8zu samples (ceiling %.2f dBFS)\n"
                      "true-peak overs%8zu sample periods above %.2f dBTP\n",
                      s.over_ceiling, *s.ceiling_db, s.true_peak_overs, *s.ceiling_db);
        out += line;
    }
    return out;
}

}  // namespace tarn::render
