#include "editor/state/burst_response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>

namespace tarn::editor {
namespace {

constexpr double sim_rate = 48000.0;     // Hz, whatever rate the host runs at
constexpr double amplitude = 2.0;        // against a threshold of 1.0
constexpr float points_per_run = 400.0f; // the step divides the duration into this many

// Long enough for the release, the hold and the slowest band to come back after the burst,
// at least 0.25 s and at most 2.5 s, plus the 0.36 s up to the burst's end. A term that is
// not a number gives way to the other (fmax); with both NaN the shortest run is taken.
float duration_for(const dsp::EnvelopeSettings& key) {
    const double recovery = std::fmax(key.release * 3.0 + key.hold, key.periods * 3.0 / 20.0);
    const double d = std::fmin(std::fmax(recovery, 0.25), 2.5);
    return static_cast<float>(d) + 0.36f;
}

// Truncates to a whole count, 0 for NaN and negatives, saturating at the largest u64.
std::uint64_t whole_count(double v) {
    if (!(v >= 1.0)) return 0;
    if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// One frequency's run: the minimum gain of each whole group of k samples out of n.
std::vector<float> run(const BurstResponse& r, double frequency, std::uint64_t n, std::uint64_t k) {
    dsp::EnvelopeLimiter env(1, r.key, sim_rate);
    const double start = r.burst_start;
    const double end = r.burst_end;
    std::vector<float> out;
    out.reserve(n / k);
    double m = 1.0;
    std::uint64_t in_group = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sim_rate;
        const double x =
            t >= start && t < end
                ? amplitude * std::sin(2.0 * std::numbers::pi * frequency * (t - start))
                : 0.0;
        const double gain = env.process(std::span<const double>(&x, 1), 1.0).gain;
        if (gain < m) m = gain; // false for NaN: ignored
        if (++in_group == k) {
            out.push_back(static_cast<float>(m));
            m = 1.0;
            in_group = 0;
        }
    }
    return out; // a last partial group is dropped
}

} // namespace

BurstResponse BurstResponse::simulate(const dsp::EnvelopeSettings& key) {
    BurstResponse r;
    r.key = key;
    r.duration = duration_for(key);
    r.step = r.duration / points_per_run;
    const std::uint64_t n = whole_count(static_cast<double>(r.duration) * sim_rate);
    const std::uint64_t k = std::max<std::uint64_t>(whole_count(r.step * sim_rate), 1);
    r.response_50hz = run(r, 50.0, n, k);
    r.response_2khz = run(r, 2000.0, n, k);
    return r;
}

} // namespace tarn::editor
