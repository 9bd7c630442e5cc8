#pragma once
// What a render did, measured from the input and the output.

#include <cstddef>
#include <optional>
#include <string>

#include "audio_file.h"

namespace tarn::render {

struct Summary {
    double input_peak_db = 0.0;
    double output_peak_db = 0.0;
    double max_reduction_db = 0.0;  // largest input-minus-output level over 10 ms windows
    std::optional<double> ceiling_db;  // threshold + buffer, when the plug-in has both
    size_t over_ceiling = 0;         // output samples above the ceiling
};

// Levels are 20·log10 of a linear peak floored at 1e-12.
Summary summarize(const Audio& input, const Audio& output, std::optional<double> ceiling_db);

std::string format_summary(const Summary& s);

}  // namespace tarn::render
