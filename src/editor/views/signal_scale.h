#pragma once
// The signal view's vertical scale and the mapping of amplitudes onto it.

#include <span>

#include "plugin/meter_record.h"

namespace tarn::editor {

// The largest input magnitude of the records, 0 for none; values that are
// not finite are left out, so one bad sample cannot blow the scale up.
float signal_peak(std::span<const MeterRecord> records);

// One frame's move of the kept scale (linear amplitude) towards
// max(1.06 x peak, 1.3 x ceiling): up at once, down by 2 % of the distance.
float next_signal_scale(float scale, float peak, float ceiling);

// Amplitude to y in the waveform area: +s at the top, -s at the bottom.
struct AmplitudeAxis {
    float mid = 0.0f;  // y of amplitude 0
    float half = 0.0f; // half the area's height
    float s = 1.0f;    // the scale, at least 1e-6

    AmplitudeAxis(float top, float bottom, float scale);
    // Clamped to the scale; a NaN lands on the centre line.
    float y(float v) const;
    // Not clamped: the threshold and ceiling lines.
    float y_unclamped(float v) const { return mid - half * v / s; }
};

} // namespace tarn::editor
