#pragma once
// What each pixel column of a plot shows: the peak levels of the frames under it.

#include <cmath>
#include <vector>

#include "audio_file.h"

namespace tarn::render {

struct PlotColumns {
    std::vector<std::vector<double>> input_db;   // [channel][column], -infinity for silence
    std::vector<std::vector<double>> output_db;  // the same for the output
    std::vector<double> reduction_db;  // [column] largest input-minus-output over channels
    double input_peak_db = -HUGE_VAL;
    double max_reduction_db = 0.0;
};

// Columns where the input is under -120 dBFS show no reduction.
PlotColumns plot_columns(const Audio& input, const Audio& output, unsigned columns);

}  // namespace tarn::render
