#include "editor/views/residual_response.h"

#include <algorithm>
#include <cmath>

#include "editor/theme/palette.h"

namespace tarn::editor {
namespace {

constexpr float pi = 3.1415927f;

float one_pole(float f, float fc, float fs) {
    const float c = std::min(fc, 0.249f * fs);
    const float ratio = std::tan(pi * f / fs) / std::tan(pi * c / fs);
    return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

}  // namespace

ShareCurves share_curves(const dsp::LimiterSettings& s) {
    const auto f1 = static_cast<float>(s.cutoff1);
    switch (s.topology) {
    case dsp::ResidualTopology::series:
        return {{{{ShareShape::one_pole, f1, 1.5f, with_alpha(COLOR_STAGE, 110)},
                  {ShareShape::twice, f1, 2.0f, COLOR_STAGE}}},
                2};
    case dsp::ResidualTopology::cascade:
        return {{{{ShareShape::one_pole, f1, 2.0f, COLOR_STAGE},
                  {ShareShape::one_pole, std::max(f1, static_cast<float>(s.cutoff2)), 1.5f,
                   with_alpha(COLOR_STAGE, 150)},
                  {ShareShape::flat, 0.0f, 1.5f, with_alpha(COLOR_STAGE, 90)}}},
                3};
    case dsp::ResidualTopology::single:
        break;
    }
    return {{{{ShareShape::one_pole, f1, 2.0f, COLOR_STAGE}}}, 1};
}

float share_at(const ShareCurve& curve, float f, float fs) {
    switch (curve.shape) {
    case ShareShape::one_pole:
        return one_pole(f, curve.cutoff, fs);
    case ShareShape::twice: {
        const float rest = 1.0f - one_pole(f, curve.cutoff, fs);
        return 1.0f - rest * rest;
    }
    case ShareShape::flat:
        break;
    }
    return 1.0f;
}

}  // namespace tarn::editor
