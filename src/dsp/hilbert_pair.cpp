#include "dsp/hilbert_pair.h"

#include <numbers>

#include "dsp/design_limit.h"

namespace tarn::dsp {

namespace {

// Prototype coefficients, tuned for a reference frequency whose
// tan(pi*f/fs) is tan(pi/6400); the design below slides them along the
// frequency axis for the actual sample rate.
constexpr std::array<double, HilbertPair::sections> prototype_a{
    0.999435387, 0.997451979, 0.991113163, 0.969933108,
    0.900831930, 0.695801595, 0.215410805, -0.644946528};
constexpr std::array<double, HilbertPair::sections> prototype_b{
    0.999853208, 0.998707847, 0.995206025, 0.983619847,
    0.945126212, 0.823829390, 0.497120841, -0.152694410};
constexpr double tan_reference = 0.0004908738915499286; // tan(pi/6400)

// The prototype pole -a, moved by the bilinear frequency scale k.
double scaled(double proto, double k) {
    const double q = k * (1.0 - proto) / (1.0 + proto);
    return (q - 1.0) / (q + 1.0);
}

} // namespace

HilbertPair::HilbertPair(double fs) {
    // Lower edge of the quadrature band: a little lower at the higher rates,
    // where the prototype has the room; under the design limit at rates below 81 Hz.
    const double f0 = limited_design_frequency(fs < 46000.0 ? 20.0 : 15.0, fs);
    const double k = std::tan(std::numbers::pi * f0 / fs) / tan_reference;
    for (std::size_t s = 0; s < sections; ++s) {
        chains[s].c = f64x2{scaled(prototype_a[s], k), scaled(prototype_b[s], k)};
    }
}

} // namespace tarn::dsp
