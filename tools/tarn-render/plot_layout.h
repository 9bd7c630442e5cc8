#pragma once
// Where the parts of a render's plot go, in pixels from the top left.

#include <cstdint>
#include <vector>

namespace tarn::render {

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

struct PlotLayout {
    std::vector<Rect> levels;  // one lane per channel, level over time
    Rect reduction;            // gain reduction over time, 0 dB at the top
    double top_db = 6.0;       // level at a level lane's top edge
    double bottom_db = -54.0;  // and at its bottom edge
    double reduction_db = 6.0; // reduction at the reduction lane's bottom edge

    // The row of a level in a level lane (linear in dB, not clamped).
    double level_row(const Rect& lane, double db) const {
        return lane.y + (top_db - db) / (top_db - bottom_db) * lane.h;
    }
    double reduction_row(double db) const { return reduction.y + db / reduction_db * reduction.h; }
};

// Level lanes span 60 dB, from the input's peak rounded up to 6 dB (at least
// +6 dB); the reduction lane's range is the largest reduction rounded up to
// 3 dB (at least 6 dB). The reduction lane takes a quarter of the height.
PlotLayout plot_layout(unsigned width, unsigned height, uint32_t channels, double input_peak_db,
                       double max_reduction_db);

}  // namespace tarn::render
