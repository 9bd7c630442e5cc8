#pragma once
// Parameter events from the host, applied at the start of a block (or in a
// flush). Only core-space value and modulation events are read; everything
// else is ignored.

#include "framework/clap/abi/events.h"

namespace tarn::fw {
class ParamSet;
}

namespace tarn::fw::clap {

// Wait-free; safe on the audio thread. Value events replace a parameter's value
// whole (Param::set_normalized); modulation events are the offset's only writer.
// [audio-thread while processing, else main-thread in a flush]
void apply_input_events(ParamSet& params, const InputEvents* in) noexcept;

}  // namespace tarn::fw::clap
