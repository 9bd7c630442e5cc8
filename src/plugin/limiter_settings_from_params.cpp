#include "plugin/limiter_settings_from_params.h"

#include "dsp/decibels.h"
#include "plugin/tarn_params.h"

namespace tarn {

dsp::LimiterSettings limiter_settings_from_params(const TarnParams& p) {
    using dsp::db_to_gain;
    const auto wide = [](const fw::FloatParam& f) { return static_cast<double>(f.value()); };
    dsp::LimiterSettings s;
    s.cutoff1 = wide(p.cutoff1);
    s.cutoff2 = wide(p.cutoff2);
    s.step_ratio = db_to_gain(wide(p.step));
    s.topology = p.residual_topology();
    s.threshold = db_to_gain(wide(p.threshold));
    s.room = s.threshold * db_to_gain(wide(p.buffer)) - s.threshold;
    s.asymmetry = wide(p.asymmetry) / 100.0;
    s.attack = wide(p.attack) * 0.001;
    s.release = wide(p.release) * 0.001;
    s.hold = wide(p.hold) * 0.001;
    s.periods = wide(p.periods);
    s.per_band = p.detector_kind() == DetectorKind::per_band;
    s.law = p.saturator_law();
    s.residual = p.stage_mode() == StageMode::residual;
    s.envelope_on = p.env_on.value();
    return s;
}

} // namespace tarn
