#pragma once
// Rounds a render to the steps of an integer PCM output, so that what is
// measured is what the file holds.

#include "audio_file.h"

namespace tarn::render {

// Rounds every sample to a multiple of 2^(1 - bits), clipped to the format's
// range. With dither, adds triangular (TPDF) noise of 1 LSB peak before
// rounding, from a fixed seed so that renders repeat; a render that already
// lies on the steps (audio that passed through untouched) is kept as it is.
// NaN becomes 0, as the file writes it.
void quantise(Audio& audio, int bits, bool dither);

}  // namespace tarn::render
