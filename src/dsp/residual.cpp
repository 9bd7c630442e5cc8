#include "dsp/residual.h"

#include <algorithm>
#include <cmath>

#include "dsp/design_limit.h"

namespace tarn::dsp {

ResidualStage::ResidualStage(std::size_t channels, const ResidualSettings& settings, double fs)
    : cells_(channels), settings_(settings), fs_(fs) {
    update(settings);
}

void ResidualStage::update(const ResidualSettings& settings) {
    if (settings.topology != settings_.topology) clear();
    settings_ = settings;
    // Under 4 Hz the design limit falls below the 1 Hz floor, and wins.
    const double hi = design_limit(fs_);
    const double lo = std::min(1.0, hi);
    f1_ = std::clamp(settings.cutoff1, lo, hi);
    const double second = settings.topology == ResidualTopology::series
                              ? settings.cutoff1
                              : std::max(settings.cutoff1, settings.cutoff2);
    f2_ = std::clamp(second, lo, hi);
    const double g1 = OnePole::coefficient(f1_, fs_);
    const double g2 = OnePole::coefficient(f2_, fs_);
    for (ResidualCell& cell : cells_) {
        cell.lp1.g = g1;
        cell.lp2.g = g2;
    }
}

void ResidualStage::set_shapers(double threshold, double room, SaturatorLaw law) {
    const double r = std::max(settings_.step_ratio, 1.0001);
    const double t2 = threshold * r;
    shapers_[0] = Shaper::symmetric(threshold, room, law);
    shapers_[1] = Shaper::symmetric(t2, room, law);
    shapers_[2] = Shaper::symmetric(r * t2, room, law);
}

void ResidualStage::clear() {
    for (ResidualCell& cell : cells_) {
        cell.lp1.clear();
        cell.lp2.clear();
    }
}

double ResidualStage::process_active(std::size_t c, double s) {
    ResidualCell& cell = cells_[c];
    switch (settings_.topology) {
    case ResidualTopology::series: {
        const double u = s - cell.lp1.process(s - shapers_[0].shape(s));
        return u - cell.lp2.process(u - shapers_[0].shape(u));
    }
    case ResidualTopology::cascade: {
        const double y1 = shapers_[0].shape(s);
        const double y2 = shapers_[1].shape(s);
        const double y3 = shapers_[2].shape(s);
        const double p1 = cell.lp1.process(y2 - y1);
        const double p2 = cell.lp2.process(y3 - y2);
        return (y3 - p1) - p2;
    }
    case ResidualTopology::single:
        break;
    }
    return s - cell.lp1.process(s - shapers_[0].shape(s));
}

float residual_one_pole_share(float f, float fc, float fs) {
    constexpr float pi = 3.1415927f;
    const float c = std::min(fc, 0.249f * fs);
    const float ratio = std::tan(pi * f / fs) / std::tan(pi * c / fs);
    return 1.0f / std::sqrt(1.0f + ratio * ratio);
}

float residual_series_share(float f, float fc, float fs) {
    const float rest = 1.0f - residual_one_pole_share(f, fc, fs);
    return 1.0f - rest * rest;
}

ResidualShares residual_display_response(ResidualTopology topology, float f, float f1, float f2,
                                         float fs) {
    ResidualShares out;
    out.share[0] = residual_one_pole_share(f, f1, fs);
    switch (topology) {
    case ResidualTopology::series:
        out.share[1] = residual_series_share(f, f1, fs);
        out.count = 2;
        break;
    case ResidualTopology::cascade:
        out.share[1] = residual_one_pole_share(f, std::max(f1, f2), fs);
        out.share[2] = 1.0f;
        out.count = 3;
        break;
    case ResidualTopology::single:
        out.count = 1;
        break;
    }
    return out;
}

} // namespace tarn::dsp
