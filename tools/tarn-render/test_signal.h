#pragma once
// The signal rendered when no input file is given: drum-like bursts, a bass
// sine and a sweep, loud enough for the limiter to work.

#include "audio_file.h"

namespace tarn::render {

Audio make_test_signal(double sample_rate, double seconds);

}  // namespace tarn::render
