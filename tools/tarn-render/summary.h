#pragma once
// What a render did, measured from the input and the output.

#include <cstddef>
#include <optional>
#include <string>

#include "audio_file.h"
#include "loudness.h"

namespace tarn::render {

struct Summary {
    Loudness input;
    Loudness output;
    double input_peak_db = 0.0;
    double output_peak_db = 0.0;
    double max_reduction_db = 0.0;  // largest input-minus-output level over 10 ms windows
    std::optional<double> ceiling_db;  // threshold + buffer, when the plug-in has both
    size_t over_ceiling = 0;         // output samples above the ceiling
    size_t true_peak_overs = 0;      // output sample periods whose true peak passes the ceiling
};

// Peak levels are 20·log10 of a linear peak floored at 1e-12.
Summary summarize(const Audio& input, const Audio& output, std::optional<double> ceiling_db);

// The loudness table, input beside output, then the limiter's lines.
std::string format_summary(const Summary& s);

}  // namespace tarn::render
