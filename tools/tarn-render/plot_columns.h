#pragma once
// What each pixel column of a plot shows: the peak levels of the frames under it.

#include <cmath>
#include <vector>

#include "audio_file.h"

namespace tarn::render {

struct PlotColumns {
    std::vector<std::vector<double>> input_db;   // [channel][column], -infinity for silence
    std::vector<std::vector<double>> output_db;  // the same for the output
    std::vector<double> reduction_db;  // [column] largest input + gain - output over channels
    double input_peak_db = -HUGE_VAL;
    double max_reduction_db = 0.0;
};

// gain_db: what the plug-in adds besides limiting, so that reduction is the
// limiter's alone. Columns where the input is under -120 dBFS show none.
PlotColumns plot_columns(const Audio& input, const Audio& output, unsigned columns, double gain_db);

}  // namespace tarn::render
