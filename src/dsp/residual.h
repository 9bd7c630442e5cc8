#pragma once

#include "dsp/choices.h"
#include "dsp/one_pole.h"
#include "dsp/shaper.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tarn::dsp {

// The residual group of LimiterSettings, as it stands.
struct ResidualSettings {
    double cutoff1 = 150.0;                               // first cut-off, Hz
    double cutoff2 = 600.0;                               // second slice's cut-off, Hz
    double step_ratio = 1.4125375446227544;               // cascade threshold gap, linear
    ResidualTopology topology = ResidualTopology::single; // branch layout

    friend bool operator==(const ResidualSettings&, const ResidualSettings&) = default;
};

// One channel's filters: lp1 then lp2 (lp2 idle in "Single").
struct ResidualCell {
    OnePole lp1; // first cell, or the cascade's first slice
    OnePole lp2; // second cell, or the cascade's second slice
};

// The alternative to the saturator: the excess of the signal over the curve is low-passed
// and taken off, so the bass is limited while the treble's excess passes (the ceiling can
// be crossed above the cut-off).
//   single:  s - LP1(s - S1(s))
//   series:  the same cell twice, the second on the first's output, both at cutoff1
//   cascade: S3(s) - LP1(S2(s) - S1(s)) - LP2(S3(s) - S2(s)); thresholds T, T r, T r^2
// Filters are per channel; settings and curves are shared.
class ResidualStage {
  public:
    // Cells with zero states for `channels` channels; coefficients as update() sets them.
    // The curves stay neutral until set_shapers().
    ResidualStage(std::size_t channels, const ResidualSettings& settings, double fs);

    // A topology change clears the states; cut-off changes keep them. Cut-offs are clamped
    // to [1 Hz, 0.249 fs] (to 0.249 fs alone under 4 Hz); "Series" runs both cells at cutoff1 and
    // "Cascade" never puts its second slice under cutoff1. Allocates nothing.
    void update(const ResidualSettings& settings);

    // The three cell curves at T, T r and r (T r), with r = step_ratio raised to at least
    // 1.0001 so the thresholds stay distinct and increasing.
    void set_shapers(double threshold, double room, SaturatorLaw law);

    // Zeroes every filter state; coefficients stay.
    void clear();

    // One sample of channel c. Under the first threshold with both states exactly 0 the
    // sample comes back bit for bit.
    double process(std::size_t c, double s) {
        const ResidualCell& cell = cells_[c];
        if (shapers_[0].threshold() >= std::fabs(s) && cell.lp1.s == 0.0 && cell.lp2.s == 0.0)
            return s;
        return process_active(c, s);
    }

    // Whether channel c passes every sample under the first threshold bit for bit and stays
    // so: both of its states exactly 0.
    bool at_rest(std::size_t c) const { return cells_[c].lp1.s == 0.0 && cells_[c].lp2.s == 0.0; }

    const ResidualSettings& settings() const { return settings_; }
    const std::array<Shaper, 3>& shapers() const { return shapers_; }
    const ResidualCell& cell(std::size_t c) const { return cells_[c]; }
    // The clamped cut-offs in force for lp1 and lp2, Hz.
    double cutoff_lp1() const { return f1_; }
    double cutoff_lp2() const { return f2_; }

  private:
    double process_active(std::size_t c, double s);

    std::vector<ResidualCell> cells_; // one per channel, sized at construction
    ResidualSettings settings_;       // in force
    std::array<Shaper, 3> shapers_;   // cell curves at T, T r, T r^2
    double fs_;                       // sample rate, Hz; fixed for the stage's life
    double f1_ = 0.0;                 // lp1 cut-off after clamping, Hz
    double f2_ = 0.0;                 // lp2 cut-off after clamping, Hz
};

// What the residual view draws: for one frequency f, the share of the excess taken off by
// each curve of the topology, in drawing order. All in 32-bit, cut-offs limited to at most
// 0.249 fs (no lower limit).
//   single:  A(f, f1)
//   series:  A(f, f1), B(f, f1)
//   cascade: A(f, f1), A(f, max(f1, f2)), 1
// with A the one-pole's magnitude and B = 1 - (1 - A)^2.
struct ResidualShares {
    std::array<float, 3> share{}; // per curve, 1 = all of the excess
    std::size_t count = 0;        // curves used
};

// A(f, fc) = 1 / sqrt(1 + (tan(pi f / fs) / tan(pi c / fs))^2), c = min(fc, 0.249 fs).
float residual_one_pole_share(float f, float fc, float fs);
// B(f, fc) = 1 - (1 - A(f, fc))^2: the excess through two cells in series.
float residual_series_share(float f, float fc, float fs);
ResidualShares residual_display_response(ResidualTopology topology, float f, float f1, float f2,
                                         float fs);

} // namespace tarn::dsp
