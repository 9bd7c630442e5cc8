#pragma once
// A host's IBStream seen through the state codec's stream callbacks.

#include "framework/state/framing.h"
#include "framework/vst3/abi_base.h"

namespace tarn::fw::vst3 {

// The callbacks refer to stream, which must outlive them. [main-thread]
state::Vst3Stream stream_glue(IBStream* stream);

}  // namespace tarn::fw::vst3
