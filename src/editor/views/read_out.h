#pragma once
// The half-second read-out windows the level meters and the flow strip share.

#include "editor/state/analysis_memory.h"

namespace tarn::editor {

// The frame interval the meters advance by: the toolkit's, at most 0.1 s, so
// a stalled window does not empty the meters in one frame; 0 when it is not
// a positive number.
float meter_frame_seconds(float frame_seconds);

// Folds q (dB; a NaN is ignored) into the window; once the window has lasted
// 0.5 s, the read-out shows its highest value and a new window starts.
void advance_read_out(ReadOut& r, float q, float dt);

} // namespace tarn::editor
