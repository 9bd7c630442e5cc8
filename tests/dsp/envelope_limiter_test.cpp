#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "dsp/band_follower.h"
#include "dsp/envelope_limiter.h"

namespace tarn::dsp {
namespace {

constexpr double fs = 48000.0;
constexpr double pi = std::numbers::pi;

EnvelopeSettings peak_hold(double hold = 0.030) {
    EnvelopeSettings s;
    s.hold = hold;
    return s;
}

EnvelopeSettings per_band() {
    EnvelopeSettings s;
    s.per_band = true;
    return s;
}

double sine(double amplitude, double f, int i) {
    return amplitude * std::sin(2.0 * pi * f * i / fs);
}

EnvelopeStep step_mono(EnvelopeLimiter& env, double x, double threshold = 1.0) {
    return env.process(std::span<const double>(&x, 1), threshold);
}

// Flush-to-zero and denormals-are-zero for one scope, as the plug-in sets
// them around each process call.
class FlushDenormals {
  public:
    explicit FlushDenormals(bool on) {
#if defined(__SSE2__)
        saved_ = _mm_getcsr();
        if (on) {
            _mm_setcsr(saved_ | 0x8040u);
        }
#else
        (void)on;
#endif
    }
    ~FlushDenormals() {
#if defined(__SSE2__)
        _mm_setcsr(saved_);
#endif
    }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
    unsigned saved_ = 0;
};

TEST(EnvelopeLimiter, CoefficientsFromSettings) {
    const EnvelopeLimiter env(1, EnvelopeSettings{}, fs);
    EXPECT_NEAR(env.attack_coef(), 0.9930796125, 1e-10);
    EXPECT_NEAR(env.release_coef(), 0.9998611208, 1e-10);
    EXPECT_NEAR(env.band_coef()[0], 0.9998611208, 1e-10);
    EXPECT_NEAR(env.band_coef()[1], 0.9989588757, 1e-10);
    EXPECT_NEAR(env.band_coef()[2], 0.9896373989, 1e-10);
    EXPECT_EQ(env.hold_samples(), 1440u);

    // Time constants of zero or less are instant; the hold rounds halves away
    // from zero and saturates at the counter's range.
    struct Case {
        double t, rate;
        double coef;
        std::uint32_t hold;
    };
    const Case cases[] = {
        {0.0, fs, 0.0, 0},
        {-1.0, fs, 0.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), fs, 0.0, 0},
        {1.25, 2.0, std::exp(-1.0 / 2.5), 3},
        {1e6, fs, std::exp(-1.0 / 48e9), 4294967295u},
    };
    for (const Case& c : cases) {
        EnvelopeSettings s;
        s.attack = c.t;
        s.hold = c.t;
        const EnvelopeLimiter e(1, s, c.rate);
        EXPECT_EQ(e.attack_coef(), c.coef) << c.t;
        EXPECT_EQ(e.hold_samples(), c.hold) << c.t;
    }
}

TEST(EnvelopeLimiter, GainFollowsThresholdOverLevelAndSnapsToUnity) {
    for (const bool band : {false, true}) {
        EnvelopeLimiter env(1, band ? per_band() : peak_hold(), fs);
        // Well under the threshold from the start (the band envelopes
        // overshoot a sine's onset by some 16 %): the gain is exactly 1 throughout.
        for (int i = 0; i < 4800; ++i) {
            ASSERT_EQ(step_mono(env, sine(0.4, 1000.0, i), 0.5).gain, 1.0) << band;
        }
        // A steady 1 kHz sine of amplitude 0.8 against T = 0.5 settles at 0.625.
        EnvelopeStep st;
        for (int i = 0; i < 24000; ++i) {
            st = step_mono(env, sine(0.8, 1000.0, i), 0.5);
        }
        EXPECT_NEAR(st.level, 0.8, 0.8e-3) << band;
        EXPECT_NEAR(st.gain, 0.625, 0.625e-3) << band;
        // Back under the threshold: the gain returns to exactly 1, snapping
        // there from within 1e-6 of unity rather than creeping up to it.
        int snapped = -1;
        double before = st.gain;
        for (int i = 0; i < 5 * 48000 && snapped < 0; ++i) {
            const double g = step_mono(env, sine(0.1, 1000.0, i), 0.5).gain;
            if (g == 1.0) {
                snapped = i;
            } else {
                before = g;
            }
        }
        EXPECT_GT(snapped, 0) << band;
        const double a = band ? env.attack_coef() : env.release_coef();
        EXPECT_LT(1.0 - ((1.0 - a) + a * before), 1e-6) << band;
        EXPECT_GE(1.0 - before, 1e-6) << band;
        EXPECT_EQ(step_mono(env, 0.0, 0.5).gain, 1.0) << band;
    }
}

TEST(EnvelopeLimiter, PeakHoldKeepsThePeakForTheHoldTime) {
    struct Case {
        double hold, after;
        std::uint32_t held;
    };
    // after: the steady level following a single peak of 1.0; within the 0.01 %
    // dead band it keeps restarting the hold, so the peak never drops.
    const Case cases[] = {
        {0.0, 0.5, 0},
        {0.001, 0.5, 48},
        {0.030, 0.5, 1440},
        {0.030, 0.99995, 10000},
    };
    for (const Case& c : cases) {
        EnvelopeLimiter env(1, peak_hold(c.hold), fs);
        EXPECT_EQ(step_mono(env, 1.0).level, 1.0);
        std::uint32_t held = 0;
        for (int i = 0; i < 10000; ++i) {
            const double level = step_mono(env, -c.after).level;
            if (level == 1.0 && held == static_cast<std::uint32_t>(i)) {
                ++held;
            } else {
                EXPECT_EQ(level, c.after) << "hold " << c.hold << " sample " << i;
            }
        }
        EXPECT_EQ(held, c.held) << "hold " << c.hold << " after " << c.after;
    }
}

TEST(EnvelopeLimiter, ShorterHoldDoesNotCutAHoldAlreadyCounting) {
    EnvelopeLimiter env(1, peak_hold(0.030), fs);
    step_mono(env, 1.0);
    for (int i = 0; i < 100; ++i) {
        step_mono(env, 0.5);
    }
    env.update(peak_hold(0.0));
    int held = 0;
    while (step_mono(env, 0.5).level == 1.0) {
        ++held;
    }
    EXPECT_EQ(held, 1340);
}

TEST(EnvelopeLimiter, PeakLevelOfAFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> frame;
        double level;
    };
    const Case cases[] = {
        {{0.3, -0.9}, 0.9}, {{nan, 0.5}, 0.5},       {{nan}, 0.0},
        {{}, 0.0},          {{0.1, 0.2, 0.95}, 0.2}, // only channels 0 and 1 count
    };
    for (const Case& c : cases) {
        EnvelopeLimiter env(2, peak_hold(0.0), fs);
        EXPECT_EQ(env.process(c.frame, 1.0).level, c.level);
    }
}

TEST(EnvelopeLimiter, BandFollowerStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v, m, a, expected;
    };
    const Case cases[] = {
        {1.0, 1.5, 0.5, 1.5},     // instant attack
        {1.0, 0.99995, 0.5, 1.0}, // inside the dead band: kept
        {1.0, 0.9999, 0.5, 1.0},  // its edge counts as inside
        {1.0, 0.2, 0.5, 0.5},     // exponential release
        {1.0, 0.7, 0.5, 0.7},     // never under the magnitude
        {1.0, 0.9, 0.0, 0.9},     // instant release drops to the magnitude
        {1.0, nan, 0.5, 0.5},     // a NaN magnitude is ignored
        {inf, 0.2, 0.0, 0.2},     // inf * 0: the magnitude takes over
        {0.0, 0.0, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(follow_band(c.v, c.m, c.a), c.expected) << c.v << " " << c.m << " " << c.a;
    }
}

TEST(EnvelopeLimiter, PerBandLevelOfSteadySines) {
    // Once settled the band envelopes add up to the amplitude, spread by
    // frequency as the crossover's magnitudes.
    constexpr double a = 0.7;
    struct Case {
        double f, low, mid, high;
    };
    const Case cases[] = {
        {50.0, 0.988, 0.012, 0.0},
        {500.0, 0.008, 0.980, 0.012},
        {1000.0, 0.0, 0.835, 0.165},
        {3000.0, 0.0, 0.057, 0.943},
    };
    for (const Case& c : cases) {
        EnvelopeLimiter env(1, per_band(), fs);
        for (int i = 0; i < 48000; ++i) {
            step_mono(env, sine(a, c.f, i));
        }
        for (int i = 48000; i < 48000 + 9600; ++i) {
            const EnvelopeStep st = step_mono(env, sine(a, c.f, i));
            ASSERT_NEAR(st.level, a, a * 1e-3) << c.f << " Hz, sample " << i;
            ASSERT_NEAR(st.band_low, c.low * a, 0.005) << c.f;
            ASSERT_NEAR(st.band_mid, c.mid * a, 0.005) << c.f;
            ASSERT_NEAR(st.band_high, c.high * a, 0.005) << c.f;
        }
    }
}

TEST(EnvelopeLimiter, BandEnvelopesReleaseOverTheirPeriods) {
    // A burst in one band, then silence: once the filters have stopped
    // ringing the band envelope decays exponentially with its release time
    // (3 periods: 150, 20, 2 ms), measured from 1/e to 1/e^2 of the start.
    // The same with flush to zero: the decay must not rest on subnormals.
    struct Case {
        double f;
        std::size_t band;
        double release;
    };
    const Case cases[] = {{50.0, 0, 0.150}, {500.0, 1, 0.020}, {6000.0, 2, 0.002}};
    for (const bool ftz : {false, true}) {
        for (const Case& c : cases) {
            const FlushDenormals mode(ftz);
            EnvelopeLimiter env(1, per_band(), fs);
            std::array<double, 3> start{};
            for (int i = 0; i < 24000; ++i) {
                const EnvelopeStep st = step_mono(env, sine(0.9, c.f, i));
                start = {st.band_low, st.band_mid, st.band_high};
            }
            std::array<int, 2> fell{-1, -1};
            EnvelopeStep st;
            for (int i = 0; i < 5 * 48000; ++i) {
                st = step_mono(env, 0.0);
                const double v = std::array{st.band_low, st.band_mid, st.band_high}[c.band];
                for (std::size_t k = 0; k < 2; ++k) {
                    if (fell[k] < 0 &&
                        v < start[c.band] * std::exp(-1.0 - static_cast<double>(k))) {
                        fell[k] = i;
                    }
                }
            }
            EXPECT_NEAR((fell[1] - fell[0]) / fs, c.release, 1.0 / fs + c.release * 1e-3)
                << c.f << " Hz, ftz " << ftz;
            EXPECT_EQ(st.gain, 1.0);
            EXPECT_LT(st.level, 1e-12);
        }
    }
}

TEST(EnvelopeLimiter, DetectorChangeResetsOtherChangesKeepState) {
    struct Case {
        EnvelopeSettings next;
        bool resets;
    };
    EnvelopeSettings slower;
    slower.attack = 0.010;
    slower.release = 0.5;
    slower.periods = 6.0;
    EnvelopeSettings slower_band = slower;
    slower_band.per_band = true;
    const Case cases[] = {{slower, false}, {per_band(), true}, {slower_band, true}};
    for (const Case& c : cases) {
        EnvelopeLimiter env(1, EnvelopeSettings{}, fs);
        double gain = 1.0;
        for (int i = 0; i < 4800; ++i) {
            gain = step_mono(env, sine(0.9, 1000.0, i), 0.25).gain;
        }
        env.update(c.next);
        EXPECT_EQ(env.settings(), c.next);
        EXPECT_EQ(env.gain(), c.resets ? 1.0 : gain);
        // A reset detector starts empty: silence reports level 0 at once;
        // a kept one still holds the peak.
        const EnvelopeStep st = step_mono(env, 0.0, 0.25);
        EXPECT_EQ(st.level == 0.0, c.resets);
    }
    // Reset by hand clears as well.
    EnvelopeLimiter env(1, per_band(), fs);
    for (int i = 0; i < 4800; ++i) {
        step_mono(env, sine(0.9, 1000.0, i), 0.25);
    }
    env.reset();
    EXPECT_EQ(env.gain(), 1.0);
    const EnvelopeStep st = step_mono(env, 0.0, 0.25);
    EXPECT_EQ(st.level, 0.0);
    EXPECT_EQ(st.gain, 1.0);
}

TEST(EnvelopeLimiter, TwoChannelsShareOneGainAndReportTheLargerBands) {
    // frame: samples handed over per step; a short frame leaves channel 1
    // out (and its state untouched).
    struct Case {
        double amp0, f0, amp1, f1;
        std::size_t frame;
        int winner;
    };
    const Case cases[] = {
        {0.2, 1000.0, 0.8, 60.0, 2, 1},
        {0.8, 60.0, 0.2, 1000.0, 2, 0},
        {0.2, 1000.0, 0.8, 60.0, 1, 0},
    };
    for (const Case& c : cases) {
        EnvelopeLimiter stereo(2, per_band(), fs);
        std::array<EnvelopeLimiter, 2> mono{EnvelopeLimiter(1, per_band(), fs),
                                            EnvelopeLimiter(1, per_band(), fs)};
        EnvelopeStep st;
        std::array<EnvelopeStep, 2> m;
        for (int i = 0; i < 24000; ++i) {
            const std::array<double, 2> frame{sine(c.amp0, c.f0, i), sine(c.amp1, c.f1, i)};
            st = stereo.process(std::span<const double>(frame.data(), c.frame), 0.1);
            m[0] = step_mono(mono[0], frame[0], 0.1);
            m[1] = step_mono(mono[1], frame[1], 0.1);
        }
        const EnvelopeStep& w = m[static_cast<std::size_t>(c.winner)];
        EXPECT_EQ(st.band_low, w.band_low);
        EXPECT_EQ(st.band_mid, w.band_mid);
        EXPECT_EQ(st.band_high, w.band_high);
        EXPECT_EQ(st.level, w.level);
        EXPECT_EQ(st.gain, w.gain); // the one gain follows the louder channel
    }
}

TEST(EnvelopeLimiter, NanPoisonsBandsButLevelAndGainStayFinite) {
    EnvelopeLimiter env(1, per_band(), fs);
    for (int i = 0; i < 4800; ++i) {
        step_mono(env, sine(0.9, 1000.0, i), 0.5);
    }
    step_mono(env, std::numeric_limits<double>::quiet_NaN(), 0.5);
    for (int i = 0; i < 48000; ++i) {
        const EnvelopeStep st = step_mono(env, sine(0.9, 1000.0, i), 0.5);
        ASSERT_TRUE(std::isfinite(st.level) && std::isfinite(st.gain)) << i;
        ASSERT_GT(st.gain, 0.0);
        ASSERT_LE(st.gain, 1.0);
    }
    env.reset();
    EXPECT_NEAR(step_mono(env, 0.5, 0.5).level, 0.0, 0.5);
}

// "Per band" over runs gives every step bit for bit as frame by frame, in mono and in stereo:
// through a tie between equal channels, a NaN and an infinity in one channel, and silence.
TEST(EnvelopeLimiter, PerBandRunsMatchFrameByFrame) {
    constexpr std::size_t n = 6000;
    std::array<std::vector<double>, 2> x{std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const int k = static_cast<int>(i);
        x[0][i] = sine(0.9, 90.0, k) + sine(0.5, 3000.0, k);
        x[1][i] = i < 1000 ? x[0][i] : i < 4000 ? sine(1.4, 700.0, k) : 0.0;
    }
    x[1][2000] = std::numeric_limits<double>::quiet_NaN();
    x[1][2500] = std::numeric_limits<double>::infinity();
    for (std::size_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        EnvelopeLimiter frames(channels, per_band(), fs), runs(channels, per_band(), fs);
        std::array<EnvelopeStep, EnvelopeLimiter::run_capacity> steps;
        const std::size_t sizes[] = {1, 37, EnvelopeLimiter::run_capacity};
        for (std::size_t i = 0, r = 0; i < n; ++r) {
            const std::size_t len = std::min(sizes[r % 3], n - i);
            const double* in[2] = {x[0].data() + i, x[1].data() + i};
            const EnvelopeStep folded = runs.process_run(in, channels, len, 0.5, steps.data());
            EnvelopeStep want{1.0, 0.0, 0.0, 0.0, 0.0};
            for (std::size_t j = 0; j < len; ++j, ++i) {
                const std::array<double, 2> frame{x[0][i], x[1][i]};
                const EnvelopeStep st = frames.process(std::span(frame.data(), channels), 0.5);
                ASSERT_EQ(std::memcmp(&st, &steps[j], sizeof st), 0) << "frame " << i;
                want = EnvelopeLimiter::fold(want, st);
            }
            ASSERT_EQ(std::memcmp(&want, &folded, sizeof want), 0) << "run ending at " << i;
        }
    }
}

} // namespace
} // namespace tarn::dsp
