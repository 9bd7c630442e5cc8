#include "dsp/envelope_limiter.h"

#include <algorithm>
#include <cmath>

#include "dsp/band_follower.h"
#include "dsp/time_constant.h"

namespace tarn::dsp {

namespace {

// round(hold * fs), halves away from zero, clamped to the counter's range.
std::uint32_t hold_length(double hold, double fs) {
    const double n = std::round(hold * fs);
    if (!(n > 0.0)) {
        return 0;
    }
    if (n >= 4294967295.0) {
        return 4294967295u;
    }
    return static_cast<std::uint32_t>(n);
}

// One Hilbert section of P pairs over n frames of data (each frame's P pair values), the
// section states in sec. Lane by lane the same operations whatever the width.
template <std::size_t P>
[[gnu::always_inline]] inline void hilbert_pass_lanes(BasicAllpass1<f64x2>* sec,
                                                      std::array<f64x2, 6>* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < P; ++j) {
            data[i][j] = sec[j].process(data[i][j]);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Two pairs per 256-bit vector where the processor has AVX: four lanes {I, Q} of pair j
// and of pair j + 1, the same multiplies, adds and subtracts per lane (no fused
// multiply-add).
using f64x4 = double __attribute__((vector_size(32)));

// Two consecutive sections at once (sec: the first one's six pairs, then the second's), so
// that the two recurrences overlap in the pipeline; each lane sees the same operations as
// two passes of one section.
[[gnu::target("avx")]] void hilbert_pass_avx(BasicAllpass1<f64x2>* sec, std::array<f64x2, 6>* data,
                                             std::size_t n) {
    constexpr std::size_t S = 2;
    f64x4 c[S][3], x1[S][3], y1[S][3];
    for (std::size_t s = 0; s < S; ++s)
        for (std::size_t g = 0; g < 3; ++g) {
            const BasicAllpass1<f64x2>& a = sec[6 * s + 2 * g];
            const BasicAllpass1<f64x2>& b = sec[6 * s + 2 * g + 1];
            c[s][g] = f64x4{a.c[0], a.c[1], b.c[0], b.c[1]};
            x1[s][g] = f64x4{a.x1[0], a.x1[1], b.x1[0], b.x1[1]};
            y1[s][g] = f64x4{a.y1[0], a.y1[1], b.y1[0], b.y1[1]};
        }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t g = 0; g < 3; ++g) {
            f64x4 x;
            __builtin_memcpy(&x, &data[i][2 * g], sizeof x);
            for (std::size_t s = 0; s < S; ++s) {
                const f64x4 y = c[s][g] * x + x1[s][g] - c[s][g] * y1[s][g];
                x1[s][g] = x;
                y1[s][g] = y;
                x = y;
            }
            __builtin_memcpy(&data[i][2 * g], &x, sizeof x);
        }
    }
    for (std::size_t s = 0; s < S; ++s)
        for (std::size_t g = 0; g < 3; ++g) {
            BasicAllpass1<f64x2>& a = sec[6 * s + 2 * g];
            BasicAllpass1<f64x2>& b = sec[6 * s + 2 * g + 1];
            a.x1 = f64x2{x1[s][g][0], x1[s][g][1]};
            b.x1 = f64x2{x1[s][g][2], x1[s][g][3]};
            a.y1 = f64x2{y1[s][g][0], y1[s][g][1]};
            b.y1 = f64x2{y1[s][g][2], y1[s][g][3]};
        }
}

// A biquad section of two channels: lanes 0 and 1 of a and b in one vector.
struct StereoBiquad {
    f64x4 b0, b1, b2, a1, a2, s1, s2;

    [[gnu::target("avx")]] StereoBiquad(const BasicBiquad<f64x2>& a, const BasicBiquad<f64x2>& b)
        : b0{a.b0[0], a.b0[1], b.b0[0], b.b0[1]}, b1{a.b1[0], a.b1[1], b.b1[0], b.b1[1]},
          b2{a.b2[0], a.b2[1], b.b2[0], b.b2[1]}, a1{a.a1[0], a.a1[1], b.a1[0], b.a1[1]},
          a2{a.a2[0], a.a2[1], b.a2[0], b.a2[1]}, s1{a.s1[0], a.s1[1], b.s1[0], b.s1[1]},
          s2{a.s2[0], a.s2[1], b.s2[0], b.s2[1]} {}

    [[gnu::target("avx")]] f64x4 process(f64x4 x) {
        const f64x4 y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    [[gnu::target("avx")]] void store(BasicBiquad<f64x2>& a, BasicBiquad<f64x2>& b) const {
        a.s1 = f64x2{s1[0], s1[1]};
        b.s1 = f64x2{s1[2], s1[3]};
        a.s2 = f64x2{s2[0], s2[1]};
        b.s2 = f64x2{s2[2], s2[3]};
    }
};

[[gnu::target("avx")]] void split_pass_avx(BandState& l, BandState& r, const double* xl,
                                           const double* xr, std::array<f64x2, 6>* data,
                                           std::size_t n) {
    StereoBiquad low0(l.low_split[0], r.low_split[0]), low1(l.low_split[1], r.low_split[1]);
    StereoBiquad high0(l.high_split[0], r.high_split[0]), high1(l.high_split[1], r.high_split[1]);
    for (std::size_t i = 0; i < n; ++i) {
        const f64x4 lh = low1.process(low0.process(f64x4{xl[i], xl[i], xr[i], xr[i]}));
        const f64x4 mh = high1.process(high0.process(f64x4{lh[1], lh[1], lh[3], lh[3]}));
        data[i][0] = f64x2{lh[0], lh[0]};
        data[i][1] = f64x2{mh[0], mh[0]};
        data[i][2] = f64x2{mh[1], mh[1]};
        data[i][3] = f64x2{lh[2], lh[2]};
        data[i][4] = f64x2{mh[2], mh[2]};
        data[i][5] = f64x2{mh[3], mh[3]};
    }
    low0.store(l.low_split[0], r.low_split[0]);
    low1.store(l.low_split[1], r.low_split[1]);
    high0.store(l.high_split[0], r.high_split[0]);
    high1.store(l.high_split[1], r.high_split[1]);
}
#endif

// Sections k and k + 1 of P pairs (sec: section k's P states, then section k + 1's).
template <std::size_t P>
void hilbert_pass(BasicAllpass1<f64x2>* sec, std::array<f64x2, 6>* data, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    // A load and a bit test: the feature word is filled when the runtime is loaded.
    if constexpr (P == 6) {
        if (__builtin_cpu_supports("avx")) return hilbert_pass_avx(sec, data, n);
    }
#endif
    hilbert_pass_lanes<P>(sec, data, n);
    hilbert_pass_lanes<P>(sec + P, data, n);
}

// The band followers over n frames of pair outputs: band b of the first channel (pairs b)
// and of the last (pairs last + b) side by side in v[b], a[b] their coefficients.
[[gnu::always_inline]] inline void follow_frames(const std::array<f64x2, 6>* data, std::size_t last,
                                                 std::array<f64x2, 3>& v,
                                                 const std::array<f64x2, 3>& a, std::size_t n,
                                                 EnvelopeStep* steps) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<f64x2, 6>& p = data[i];
        for (std::size_t b = 0; b < 3; ++b) {
            // sqrt(Q^2 + I^2) of both channels' pair for band b, as pair_magnitudes().
            const f64x2 s0 = p[b] * p[b], s1 = p[last + b] * p[last + b];
            v[b] = follow_band(v[b], sqrt2(f64x2{s0[1], s1[1]} + f64x2{s0[0], s1[0]}), a[b]);
        }
        const f64x2 sum = (v[1] + v[0]) + v[2];
        // The larger sum wins, the first channel a tie; nothing over 0 leaves every field 0.
        const bool first = sum[0] > 0.0;
        const double level = first ? sum[0] : 0.0;
        const bool second = sum[1] > level;
        const auto pick = [&](f64x2 u) { return second ? u[1] : (first ? u[0] : 0.0); };
        steps[i] = {1.0, second ? sum[1] : level, pick(v[0]), pick(v[1]), pick(v[2])};
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same where the processor has AVX: three-operand forms and one-instruction selects.
[[gnu::target("avx")]] void follow_frames_avx(const std::array<f64x2, 6>* data, std::size_t last,
                                              std::array<f64x2, 3>& v,
                                              const std::array<f64x2, 3>& a, std::size_t n,
                                              EnvelopeStep* steps) {
    follow_frames(data, last, v, a, n, steps);
}
#endif

void follow_pass(const std::array<f64x2, 6>* data, std::size_t last, std::array<f64x2, 3>& v,
                 const std::array<f64x2, 3>& a, std::size_t n, EnvelopeStep* steps) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx")) return follow_frames_avx(data, last, v, a, n, steps);
#endif
    follow_frames(data, last, v, a, n, steps);
}

} // namespace

EnvelopeLimiter::EnvelopeLimiter(std::size_t channels, const EnvelopeSettings& settings, double fs)
    : bands_(channels, BandState(fs)), settings_(settings), fs_(fs) {
    derive();
}

void EnvelopeLimiter::update(const EnvelopeSettings& settings) {
    if (settings.per_band != settings_.per_band) {
        reset();
    }
    settings_ = settings;
    derive();
}

void EnvelopeLimiter::reset() {
    held_ = 0.0;
    hold_counter_ = 0;
    // Assignment of a trivially copyable record: rebuilt in place.
    const BandState fresh(fs_);
    std::fill(bands_.begin(), bands_.end(), fresh);
    gain_ = 1.0;
}

void EnvelopeLimiter::derive() {
    attack_coef_ = time_coefficient(settings_.attack, fs_);
    release_coef_ = time_coefficient(settings_.release, fs_);
    for (std::size_t b = 0; b < band_coef_.size(); ++b) {
        band_coef_[b] = time_coefficient(settings_.periods / band_reference[b], fs_);
    }
    hold_samples_ = hold_length(settings_.hold, fs_);
    // The step at rest depends only on the rising coefficient: true for any coefficient in
    // [0, 1], false for the NaN or out-of-range ones a nonsensical rate gives.
    const double rising = settings_.per_band ? attack_coef_ : release_coef_;
    rest_holds_ = gain_step(1.0, 1.0, rising) == 1.0;
}

EnvelopeStep EnvelopeLimiter::per_band_level(std::span<const double> frame) {
    switch (std::min(frame.size(), bands_.size())) {
    case 0:
        return {};
    case 1:
        return per_band_level<1>(frame.data());
    default:
        return per_band_level<2>(frame.data());
    }
}

// N channels at once: all 3*N Hilbert pairs advance together (see
// magnitudes()), which is where the time goes.
template <std::size_t N> EnvelopeStep EnvelopeLimiter::per_band_level(const double* frame) {
    std::array<HilbertPair*, 3 * N> pairs;
    std::array<double, 3 * N> band;
    for (std::size_t c = 0; c < N; ++c) {
        BandState& st = bands_[c];
        const BandSplit split = st.split(frame[c]);
        band[3 * c] = split.low;
        band[3 * c + 1] = split.mid;
        band[3 * c + 2] = split.high;
        for (std::size_t b = 0; b < 3; ++b) {
            pairs[3 * c + b] = &st.hilbert[b];
        }
    }
    return follow_bands<N>(magnitudes(pairs, band));
}

// The band followers of every channel for this frame's magnitudes m (3 per channel); the
// level is the largest channel sum.
template <std::size_t N>
EnvelopeStep EnvelopeLimiter::follow_bands(const std::array<double, 3 * N>& m) {
    EnvelopeStep step;
    double best = 0.0;
    for (std::size_t c = 0; c < N; ++c) {
        std::array<double, 3>& v = bands_[c].followers;
        for (std::size_t b = 0; b < 3; ++b) {
            v[b] = follow_band(v[b], m[3 * c + b], band_coef_[b]);
        }
        const double sum = (v[1] + v[0]) + v[2];
        if (sum > best) { // strict: the first channel wins a tie
            best = sum;
            step.band_low = v[0];
            step.band_mid = v[1];
            step.band_high = v[2];
        }
    }
    step.level = best;
    return step;
}

// A run of n frames, pass by pass: the crossover of each channel over the run, then each
// Hilbert section of all 3 N pairs over the run, then the followers and the gain frame by
// frame. The same operations on every sample as per_band_level(), only in another order
// across samples, so that the pipeline overlaps many samples of one short recurrence
// instead of waiting on one long chain per sample.
template <std::size_t N>
EnvelopeStep EnvelopeLimiter::per_band_run(const double* const* x, std::size_t n, double threshold,
                                           EnvelopeStep* steps) {
    constexpr std::size_t P = 3 * N;
    if (!split_pass(x, N, n)) {
        for (std::size_t c = 0; c < N; ++c) {
            BandState& st = bands_[c];
            for (std::size_t i = 0; i < n; ++i) {
                const BandSplit split = st.split(x[c][i]);
                run_bands_[i][3 * c] = splat<f64x2>(split.low);
                run_bands_[i][3 * c + 1] = splat<f64x2>(split.mid);
                run_bands_[i][3 * c + 2] = splat<f64x2>(split.high);
            }
        }
    }
    static_assert(HilbertPair::sections % 2 == 0);
    for (std::size_t k = 0; k < HilbertPair::sections; k += 2) {
        // Sections k and k + 1 of every pair, their states in locals for the run.
        std::array<BasicAllpass1<f64x2>, 2 * P> sec;
        for (std::size_t j = 0; j < 2 * P; ++j) {
            sec[j] = bands_[j % P / 3].hilbert[j % 3].chains[k + j / P];
        }
        hilbert_pass<P>(sec.data(), run_bands_.data(), n);
        for (std::size_t j = 0; j < 2 * P; ++j) {
            bands_[j % P / 3].hilbert[j % 3].chains[k + j / P] = sec[j];
        }
    }
    follow_run<N>(n, steps);
    return glide_run(n, threshold, steps);
}

// The band followers over the run, band b of both channels side by side in one vector (in
// mono channel 0 twice: its copy never wins the strict compare). The same operations per
// lane as follow_bands(), with the envelopes in registers from frame to frame.
template <std::size_t N> void EnvelopeLimiter::follow_run(std::size_t n, EnvelopeStep* steps) {
    constexpr std::size_t last = 3 * (N - 1); // the last channel's first pair
    std::array<f64x2, 3> v, a;
    for (std::size_t b = 0; b < 3; ++b) {
        v[b] = f64x2{bands_[0].followers[b], bands_[N - 1].followers[b]};
        a[b] = splat<f64x2>(band_coef_[b]);
    }
    follow_pass(run_bands_.data(), last, v, a, n, steps);
    for (std::size_t b = 0; b < 3; ++b) {
        bands_[0].followers[b] = v[b][0];
        bands_[N - 1].followers[b] = v[b][1];
    }
}

// glide() with the attack coefficient both ways over the levels of steps[0..n), the gain
// in a local; returns the steps folded.
EnvelopeStep EnvelopeLimiter::glide_run(std::size_t n, double threshold, EnvelopeStep* steps) {
    EnvelopeStep folded{1.0, 0.0, 0.0, 0.0, 0.0};
    double gain = gain_;
    const double a = attack_coef_;
    const bool rest_holds = rest_holds_;
    for (std::size_t i = 0; i < n; ++i) {
        EnvelopeStep& s = steps[i];
        if (!(gain == 1.0 && threshold >= s.level && rest_holds)) {
            const double target = threshold >= s.level ? 1.0 : threshold / s.level;
            gain = gain_step(gain, target, a);
        }
        s.gain = gain;
        folded = fold(folded, s);
    }
    gain_ = gain;
    return folded;
}

// Both channels' crossovers side by side, where the processor has AVX: lanes {low-pass,
// high-pass} of channel 0 and of channel 1 in one vector, the same operations per lane as
// BandState::split(). False where it cannot run (then the caller splits channel by
// channel).
bool EnvelopeLimiter::split_pass(const double* const* x, std::size_t channels, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (channels == 2 && bands_.size() >= 2 && __builtin_cpu_supports("avx")) {
        split_pass_avx(bands_[0], bands_[1], x[0], x[1], run_bands_.data(), n);
        return true;
    }
#endif
    (void)x;
    (void)channels;
    (void)n;
    return false;
}

template EnvelopeStep EnvelopeLimiter::per_band_run<1>(const double* const*, std::size_t, double,
                                                       EnvelopeStep*);
template EnvelopeStep EnvelopeLimiter::per_band_run<2>(const double* const*, std::size_t, double,
                                                       EnvelopeStep*);

// The band followers already release per band; the gain follows them with the
// attack time both ways.
EnvelopeStep EnvelopeLimiter::per_band_step(std::span<const double> frame, double threshold) {
    EnvelopeStep step = per_band_level(frame);
    step.gain = glide(step.level, threshold, attack_coef_);
    return step;
}

} // namespace tarn::dsp
