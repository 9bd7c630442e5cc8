#pragma once
// A PNG picture of a whole render, drawn with cairo in the editor's palette:
// input and output peak level over time for each channel, the threshold and
// ceiling lines over them, and the gain reduction (input level plus the
// plug-in's own gains, minus output level) under them, with a time axis in
// seconds and dB labels.

#include <optional>
#include <string>

#include "audio_file.h"

namespace tarn::render {

struct PlotRequest {
    std::string path;
    unsigned width = 1200;
    unsigned height = 600;
    std::string title;
    std::optional<double> threshold_db;
    std::optional<double> ceiling_db;
    double gain_db = 0.0;  // the gain the plug-in adds besides limiting (drive, output gain)
};

// Each pixel column shows the peaks of the frames under it.
bool draw_plot(const PlotRequest& request, const Audio& input, const Audio& output,
               std::string& error);

// Frees the font and surface caches of the drawing libraries, once no plot is
// being drawn, so that a run ends with nothing left allocated.
void release_plot_caches();

}  // namespace tarn::render
