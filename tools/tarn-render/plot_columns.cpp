#include "plot_columns.h"

#include <algorithm>
#include <cmath>

namespace tarn::render {
namespace {

double peak_db(const Audio& a, uint32_t channel, size_t begin, size_t end) {
    float p = 0.0f;
    for (size_t i = begin; i < end; ++i) p = std::max(p, std::fabs(a.samples[i * a.channels + channel]));
    return p > 0.0f ? 20.0 * std::log10(static_cast<double>(p)) : -HUGE_VAL;
}

}  // namespace

PlotColumns plot_columns(const Audio& input, const Audio& output, unsigned columns, double gain_db) {
    PlotColumns c;
    const uint32_t channels = input.channels;
    c.input_db.assign(channels, std::vector<double>(columns, -HUGE_VAL));
    c.output_db = c.input_db;
    c.reduction_db.assign(columns, 0.0);
    const size_t frames = std::min(input.frames(), output.frames());
    for (unsigned col = 0; col < columns; ++col) {
        const size_t begin = frames * col / columns;
        const size_t end = std::max(begin + 1, frames * (col + 1) / columns);
        if (begin >= frames) break;
        for (uint32_t ch = 0; ch < channels; ++ch) {
            const double in = peak_db(input, ch, begin, end);
            const double out = peak_db(output, ch, begin, end);
            c.input_db[ch][col] = in;
            c.output_db[ch][col] = out;
            c.input_peak_db = std::max(c.input_peak_db, in);
            if (in > -120.0)
                c.reduction_db[col] = std::max(c.reduction_db[col], std::min(in + gain_db - out, 240.0));
        }
        c.max_reduction_db = std::max(c.max_reduction_db, c.reduction_db[col]);
    }
    return c;
}

}  // namespace tarn::render
