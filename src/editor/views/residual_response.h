#pragma once
// What the residual view draws: for each frequency, the share of the excess
// over the curve that the residual stage takes off, per curve of a topology.

#include <array>
#include <cstddef>

#include "dsp/limiter_settings.h"
#include "editor/theme/color.h"

namespace tarn::editor {

enum class ShareShape : unsigned char {
    one_pole,  // A(f, fc) = 1 / sqrt(1 + (tan(pi f / fs) / tan(pi c / fs))^2)
    twice,     // 1 - (1 - A(f, fc))^2
    flat,      // 1: the instantaneous part
};

struct ShareCurve {
    ShareShape shape = ShareShape::flat;
    float cutoff = 0.0f;  // Hz, as set; bounded when evaluated
    float width = 2.0f;   // px
    Color color;
};

struct ShareCurves {
    std::array<ShareCurve, 3> curves;
    std::size_t count = 0;
};

// The curves of the settings' topology, in drawing order.
ShareCurves share_curves(const dsp::LimiterSettings& s);

// The share at f Hz for a sample rate of fs Hz, in 32-bit, with the cut-off
// bounded to c = min(fc, 0.249 fs) so the curve stays finite.
float share_at(const ShareCurve& curve, float f, float fs);

}  // namespace tarn::editor
