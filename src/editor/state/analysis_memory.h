#pragma once
// What the views remember from one editor frame to the next. Not saved with the plug-in's
// state; kept across closing and reopening the window.

#include <array>
#include <cstddef>
#include <limits>

namespace tarn::editor {

// The level meters, in drawing order from left to right.
enum MeterIndex : std::size_t { meter_in, meter_env, meter_stg, meter_out, meter_count };

// A numeric read-out that shows the highest value of each half-second window.
struct ReadOut {
    float shown = -120.0f;                                   // dB, the value on display
    float maximum = -std::numeric_limits<float>::infinity(); // dB, highest of the window so far
    float timer = 0.0f;                                      // s into the window
};

// One level meter.
struct LevelMemory {
    float displayed = 0.0f;  // dB, the bar: rises at once, falls at the meter's rate
    float held = 0.0f;       // dB, the hold line
    float hold_timer = 0.0f; // s since the hold line was last set
    ReadOut read_out;
};

// A meter at rest, showing `db` everywhere (levels -120 dB, reductions 0 dB).
constexpr LevelMemory resting_meter(float db) {
    return LevelMemory{db, db, 0.0f, ReadOut{db}};
}

struct AnalysisMemory {
    std::array<LevelMemory, meter_count> meters{resting_meter(-120.0f), resting_meter(0.0f),
                                                resting_meter(0.0f), resting_meter(-120.0f)};
    ReadOut excess;            // dB by which the stage output's peak exceeds the ceiling
    float signal_scale = 1.0f; // the signal view's vertical scale, linear amplitude
};

} // namespace tarn::editor
