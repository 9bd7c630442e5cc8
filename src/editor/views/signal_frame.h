#pragma once
// The signal view's areas, shared by its two drawing files.

#include <span>

#include "editor/geometry.h"
#include "editor/views/signal_scale.h"
#include "plugin/meter_record.h"

namespace tarn::editor {

// Records the view shows at most: 2.996 s at one record per 4 ms.
inline constexpr int signal_records = 749;

struct SignalFrame {
    Rect plot;            // the panel's content rectangle
    Rect wave;            // the waveform area: 34 off the top and bottom, 26 off the right
    AmplitudeAxis axis;   // amplitudes onto the waveform area
    float ceiling = 1.0f; // linear
};

SignalFrame signal_frame(Rect plot, float scale, float ceiling);

// Whether a window's output extreme v went past the ceiling by more than
// 0.05 % on either side, and so gets an overshoot tick.
bool leaves_ceiling(float v, float ceiling);

// The input and output bands, the overshoot ticks, the two gain-reduction
// strips and their tags, for records oldest first (the newest at the right
// edge). [main-thread], inside a frame.
void draw_signal_traces(const SignalFrame& f, std::span<const MeterRecord> records);

} // namespace tarn::editor
