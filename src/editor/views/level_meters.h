#pragma once
// What the four level meters show and how their memories move from one frame
// to the next; the drawing is draw_level_meters (views.h).

#include <array>
#include <string>

#include "editor/state/analysis_memory.h"
#include "plugin/meter_record.h"

namespace tarn::editor {

// The meters' quantities in dB, by MeterIndex: input level, envelope gain
// reduction, stage reduction, output level. Each lies in [-240, 240] dB: the
// 1e-12 floor below, and a cap above so that an infinite sample cannot pin a
// bar at infinity (it could never fall again).
std::array<float, meter_count> meter_quantities(const MeterRecord& r);

// The record the meters read while the history is empty: silence with the
// envelope at rest, so ENV shows no reduction rather than the 240 dB an
// all-zero gain would give.
inline constexpr MeterRecord resting_record{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                            0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Fall rate of a meter's bar, dB per second.
float meter_fall_rate(MeterIndex m);

// One frame of a meter: the bar rises to q at once and falls at the meter's
// rate; the hold line follows a higher q at once and otherwise stays 1.5 s;
// the read-out shows the highest q of each half-second window. dt in seconds.
void advance_meter(LevelMemory& m, MeterIndex which, float q, float dt);

// Where a value sits on a meter's bar: 0 at the resting end, 1 at the far
// end (IN and OUT: -36 dB to +6 dB; ENV and STG: 0 to 18 dB), clamped.
float meter_fraction(MeterIndex m, float db);

// The read-out text: "-∞" for IN and OUT below -99 dB, else one decimal;
// reductions with the minus sign U+2212, and "0.0" under 0.05 dB.
std::string meter_text(MeterIndex m, float db);

} // namespace tarn::editor
