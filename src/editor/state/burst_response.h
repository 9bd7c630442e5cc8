#pragma once
// How the envelope limiter, at the current time settings, reacts to a test burst.

#include <vector>

#include "dsp/envelope_limiter.h"

namespace tarn::editor {

// The gain of a fresh one-channel envelope limiter at 48 kHz against a threshold of 1.0,
// driven by a sine burst of amplitude 2.0 (about +6 dB over it) at 50 Hz and at 2 kHz.
// Each point is the smallest gain of one step of samples.
struct BurstResponse {
    dsp::EnvelopeSettings key;        // the envelope settings it was simulated for
    std::vector<float> response_50hz; // linear gain per step
    std::vector<float> response_2khz; // linear gain per step
    float burst_start = 0.06f;        // s
    float burst_end = 0.36f;          // s
    float step = 0.0f;                // s per point: duration / 400
    float duration = 0.0f;            // s, 0.61 to 2.86: the burst and the recovery after it

    // Runs the simulation for key: up to 2 x 137280 samples, so callers cache the result.
    static BurstResponse simulate(const dsp::EnvelopeSettings& key);
};

} // namespace tarn::editor
