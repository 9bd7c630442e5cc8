#pragma once

#include "dsp/choices.h"

namespace tarn::dsp {

// Everything the engine needs from the parameters, converted to engine units by the plug-in
// layer, which alone knows the parameters. The processing loop rebuilds it for every block
// and hands it to the engine only when it differs (exact, field by field); the editor
// builds the same record for its views.
// The in-class values are the parameters' defaults.
struct LimiterSettings {
    // Residual group (handed to ResidualStage as it stands).
    double cutoff1 = 150.0;                 // first cut-off, Hz
    double cutoff2 = 600.0;                 // second slice's cut-off, Hz
    double step_ratio = 1.4125375446227544; // gap between cascade thresholds, linear (3 dB)
    ResidualTopology topology = ResidualTopology::single; // residual branch layout

    double threshold = 0.8413951416451951; // T, linear amplitude where bending starts
    double room = 0.10266573464072826;     // ceiling minus threshold, linear
    double asymmetry = 0.0;                // fraction in [0, 1]; 1 = 100 %

    // Envelope group (handed to EnvelopeLimiter as it stands).
    double attack = 0.003;  // s
    double release = 0.150; // s
    double hold = 0.030;    // s
    double periods = 3.0;   // band release, in periods of each band
    bool per_band = false;  // detector: false "Peak hold", true "Per band"

    SaturatorLaw law = SaturatorLaw::tanh; // saturator law (also the residual cells')
    bool residual = false;                 // stage: false saturator, true residual
    bool envelope_on = true;               // envelope limiter active

    friend bool operator==(const LimiterSettings&, const LimiterSettings&) = default;
};

} // namespace tarn::dsp
