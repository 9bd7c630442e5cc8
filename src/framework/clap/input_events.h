#pragma once
// Parameter events from the host, applied at the start of a block (or in a
// flush). Only core-space value and modulation events are read; everything
// else is ignored.

#include "framework/clap/abi/events.h"

namespace tarn::fw {
class ParamSet;
}

namespace tarn::fw::clap {

// Wait-free; safe on the audio thread. [audio-thread, or main-thread in a flush]
void apply_input_events(ParamSet& params, const InputEvents* in) noexcept;

}  // namespace tarn::fw::clap
