#pragma once
// One 4 ms summary of what the audio thread did, handed to the editor.

#include <cstddef>
#include <limits>
#include <type_traits>

namespace tarn {

// Linear amplitudes and gains (1.0 = 0 dBFS) folded over one window and all engine channels.
// The field order is what the editor reads; every field starts at its fold's neutral value.
struct MeterRecord {
    float input_min = std::numeric_limits<float>::max();      // driven input, minimum
    float input_max = -std::numeric_limits<float>::max();     // driven input, maximum
    float stage_in_peak = 0.0f;                               // largest |stage input|
    float stage_out_min = std::numeric_limits<float>::max();  // engine output, minimum
    float stage_out_max = -std::numeric_limits<float>::max(); // engine output, maximum
    float env_gain_min = 1.0f;                                // envelope gain, minimum
    float env_level_max = 0.0f;                               // envelope detector level, maximum
    float band_low = 0.0f;                                    // low band level, maximum
    float band_mid = 0.0f;                                    // mid band level, maximum
    float band_high = 0.0f;                                   // high band level, maximum
    float output_gain = 1.0f;                                 // smoothed output gain, last value
};

static_assert(sizeof(MeterRecord) == 44, "eleven packed f32");
static_assert(std::is_trivially_copyable_v<MeterRecord>);
static_assert(offsetof(MeterRecord, input_min) == 0 && offsetof(MeterRecord, band_high) == 36 &&
              offsetof(MeterRecord, output_gain) == 40);

} // namespace tarn
