#pragma once
// Loudness and peaks of a whole file, measured by libebur128: the K-weighted
// loudness of the broadcast loudness standard and its true-peak meter
// (4x oversampling below 96 kHz, 2x below 192 kHz, none above).

#include <cstddef>

#include "audio_file.h"

namespace tarn::render {

// Levels in dB; silence reads -infinity.
struct Loudness {
    double integrated_lufs = 0.0;
    double range_lu = 0.0;             // from 3 s blocks every 100 ms; 0 when too short or silent
    double max_momentary_lufs = 0.0;   // 400 ms window, read every 100 ms
    double max_short_term_lufs = 0.0;  // 3 s window, read every 100 ms
    double sample_peak_dbfs = 0.0;
    double true_peak_dbtp = 0.0;
};

// Both functions may run on several threads at once. [thread-safe]
//
// Channels weigh as libebur128's default map: left, right, centre, then the
// two surrounds; a mono file is one front channel.
Loudness measure_loudness(const Audio& audio);

// How many sample periods, per channel, have a true peak above ceiling (a
// linear level); a sample above the ceiling counts as well.
size_t count_true_peak_overs(const Audio& audio, double ceiling);

}  // namespace tarn::render
