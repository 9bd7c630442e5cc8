#pragma once
// The engine's settings record from the parameters: the one place that sees both.

#include "dsp/limiter_settings.h"

namespace tarn {

class TarnParams;

// [thread-safe] The parameters' effective plain values, each widened to double before
// any arithmetic and converted to engine units (linear gains, seconds). Used by the
// processing loop on every block and by the editor for its views.
dsp::LimiterSettings limiter_settings_from_params(const TarnParams& params);

} // namespace tarn
