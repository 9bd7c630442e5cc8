#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "dsp/band_state.h"
#include "dsp/biquad.h"
#include "dsp/hilbert_pair.h"
#include "dsp/one_pole.h"

namespace tarn::dsp {
namespace {

constexpr double pi = std::numbers::pi;

// Steady-state gain of a filter at f Hz: settle for a second, then project
// one second (a whole number of periods for integer f) onto sin and cos.
double measured_gain(const std::function<double(double)>& filter, double f, double fs) {
    const int n = static_cast<int>(fs);
    for (int i = 0; i < n; ++i) {
        filter(std::sin(2.0 * pi * f * i / fs));
    }
    if (f == 0.0) {
        double y = 0.0;
        for (int i = 0; i < n; ++i) {
            y = filter(1.0);
        }
        return std::fabs(y);
    }
    double si = 0.0;
    double co = 0.0;
    for (int i = n; i < 2 * n; ++i) {
        const double w = 2.0 * pi * f * i / fs;
        const double y = filter(std::sin(w));
        si += y * std::sin(w);
        co += y * std::cos(w);
    }
    return 2.0 / n * std::hypot(si, co);
}

// Bilinear Butterworth magnitudes: |H|^2 = 1/(1 + r^4) low-pass, r^4/(1 + r^4)
// high-pass, with r = tan(pi f/fs)/tan(pi fc/fs).
double ratio4(double f, double fc, double fs) {
    return std::pow(std::tan(pi * f / fs) / std::tan(pi * fc / fs), 4);
}

TEST(Filters, SectionDesignUsesPrewarpedK) {
    struct Case {
        double fc, k;
    };
    for (const Case c : {Case{150.0, 0.0098177925}, Case{1500.0, 0.0984914034}}) {
        const double n = 1.0 / (1.0 + std::numbers::sqrt2 * c.k + c.k * c.k);
        const Biquad lp = Biquad::butterworth_lowpass(c.fc, 48000.0);
        const Biquad hp = Biquad::butterworth_highpass(c.fc, 48000.0);
        EXPECT_NEAR(lp.b0 / (c.k * c.k * n), 1.0, 1e-8) << c.fc;
        EXPECT_NEAR(hp.b0 / n, 1.0, 1e-8) << c.fc;
        EXPECT_NEAR(lp.a1 / (2.0 * (c.k * c.k - 1.0) * n), 1.0, 1e-8) << c.fc;
        EXPECT_NEAR(hp.a2 / ((1.0 - std::numbers::sqrt2 * c.k + c.k * c.k) * n), 1.0, 1e-8) << c.fc;
    }
}

TEST(Filters, MagnitudeAnchors) {
    constexpr double fs = 48000.0;
    enum class Kind { lowpass, highpass, one_pole };
    struct Case {
        Kind kind;
        double fc, f, expected;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {Kind::lowpass, 150.0, 0.0, 1.0},
        {Kind::lowpass, 150.0, 150.0, s},
        {Kind::lowpass, 150.0, 600.0, std::sqrt(1.0 / (1.0 + ratio4(600.0, 150.0, fs)))},
        {Kind::lowpass, 1500.0, 1500.0, s},
        {Kind::lowpass, 1500.0, 6000.0, std::sqrt(1.0 / (1.0 + ratio4(6000.0, 1500.0, fs)))},
        {Kind::highpass, 150.0, 0.0, 0.0},
        {Kind::highpass, 150.0, 150.0, s},
        {Kind::highpass, 150.0, 600.0,
         std::sqrt(ratio4(600.0, 150.0, fs) / (1.0 + ratio4(600.0, 150.0, fs)))},
        {Kind::highpass, 1500.0, 1500.0, s},
        {Kind::highpass, 1500.0, 375.0,
         std::sqrt(ratio4(375.0, 1500.0, fs) / (1.0 + ratio4(375.0, 1500.0, fs)))},
        {Kind::one_pole, 1000.0, 0.0, 1.0},
        {Kind::one_pole, 1000.0, 1000.0, s},
        {Kind::one_pole, 1000.0, 4000.0,
         1.0 /
             std::sqrt(1.0 + std::pow(std::tan(pi * 4000.0 / fs) / std::tan(pi * 1000.0 / fs), 2))},
    };
    for (const Case& c : cases) {
        std::function<double(double)> filter;
        if (c.kind == Kind::one_pole) {
            OnePole p;
            p.set_cutoff(c.fc, fs);
            filter = [p](double x) mutable { return p.process(x); };
        } else {
            Biquad b = c.kind == Kind::lowpass ? Biquad::butterworth_lowpass(c.fc, fs)
                                               : Biquad::butterworth_highpass(c.fc, fs);
            filter = [b](double x) mutable { return b.process(x); };
        }
        EXPECT_NEAR(measured_gain(filter, c.f, fs), c.expected, 1e-5)
            << "kind " << static_cast<int>(c.kind) << " fc " << c.fc << " f " << c.f;
    }
}

TEST(Filters, HilbertDesignFollowsTheSampleRate) {
    // The Hilbert prototype slides along the frequency axis by
    // k = tan(pi f0/fs)/tan(pi/6400), f0 = 20 Hz under 46 kHz, else 15 Hz
    // (k given to 8 digits, hence the tolerance).
    struct Case {
        double rate, k;
    };
    const auto section = [](double proto, double k) {
        const double q = k * (1.0 - proto) / (1.0 + proto);
        return (q - 1.0) / (q + 1.0);
    };
    for (const Case c : {Case{48000.0, 2.0000005}, Case{44100.0, 2.9024961}}) {
        const HilbertPair pair(c.rate);
        EXPECT_NEAR(pair.chains[0].c[0], section(0.999435387, c.k), 2e-8) << c.rate;
        EXPECT_NEAR(pair.chains[0].c[1], section(0.999853208, c.k), 2e-8) << c.rate;
        EXPECT_NEAR(pair.chains[7].c[0], section(-0.644946528, c.k), 2e-8) << c.rate;
        EXPECT_NEAR(pair.chains[7].c[1], section(-0.152694410, c.k), 2e-8) << c.rate;
    }
}

TEST(Filters, HilbertPairStaysInQuadrature) {
    for (const double fs : {44100.0, 48000.0}) {
        for (const double f : {50.0, 1000.0, 10000.0}) {
            HilbertPair pair(fs);
            const int settle = static_cast<int>(fs);
            double lo = 2.0;
            double hi = 0.0;
            for (int i = 0; i < settle + static_cast<int>(fs / 5); ++i) {
                const double m = pair.magnitude(std::sin(2.0 * pi * f * i / fs));
                if (i >= settle) {
                    lo = std::min(lo, m);
                    hi = std::max(hi, m);
                }
            }
            EXPECT_GE(lo, 0.999) << fs << " Hz, sine " << f;
            EXPECT_LE(hi, 1.001) << fs << " Hz, sine " << f;
        }
    }
}

TEST(Filters, OnePoleFlushesOnlyInSilence) {
    struct Case {
        double fc, tail;
        bool flushed;
    };
    // A silent tail ends in an exact zero state; a tiny but non-zero input is
    // followed, not flushed.
    for (const Case c :
         {Case{1000.0, 0.0, true}, Case{20.0, 0.0, true}, Case{1000.0, 1e-30, false}}) {
        OnePole p;
        p.set_cutoff(c.fc, 48000.0);
        for (int i = 0; i < 4800; ++i) {
            p.process(1.0);
        }
        double last = 1.0;
        for (int i = 0; i < 48000; ++i) {
            last = p.process(c.tail);
        }
        if (c.flushed) {
            EXPECT_EQ(p.s, 0.0) << c.fc;
            EXPECT_EQ(last, 0.0) << c.fc;
        } else {
            EXPECT_NEAR(p.s, c.tail, 1e-40);
            EXPECT_NE(p.s, 0.0);
        }
    }
}

TEST(Filters, CrossoverSendsEachSineToItsBand) {
    // The bands are magnitude-complementary (Linkwitz-Riley), so the band
    // gains of one sine add up to 1 even though the samples do not.
    constexpr double fs = 48000.0;
    struct Case {
        double f, low, mid, high;
    };
    for (const Case c : {Case{50.0, 0.988, 0.012, 0.0}, Case{1000.0, 0.0, 0.835, 0.165},
                         Case{5000.0, 0.0, 0.008, 0.992}}) {
        for (int band = 0; band < 3; ++band) {
            BandState st(fs);
            const double g = measured_gain(
                [&](double x) {
                    const BandSplit s = st.split(x);
                    return band == 0 ? s.low : band == 1 ? s.mid : s.high;
                },
                c.f, fs);
            EXPECT_NEAR(g,
                        band == 0   ? c.low
                        : band == 1 ? c.mid
                                    : c.high,
                        0.002)
                << c.f << " band " << band;
        }
    }
}

} // namespace
} // namespace tarn::dsp

namespace tarn::dsp {
namespace {

// Every design of the band detector stays stable at every rate activation accepts (1 Hz to
// 10 MHz): second-order poles inside the unit circle (|a2| < 1, |a1| < 1 + a2) and every
// all-pass coefficient inside (-1, 1). Unclamped, the 1500 Hz crossover is unstable at
// 2900 Hz and the Hilbert pairs under 40 Hz.
TEST(Filters, DesignsStayStableAtEveryAcceptedRate) {
    const auto stable = [](const BasicBiquad<f64x2>& q, int lane) {
        return std::fabs(q.a2[lane]) < 1.0 && std::fabs(q.a1[lane]) < 1.0 + q.a2[lane];
    };
    for (double fs = 1.0; fs <= 1e7; fs *= 1.1) {
        SCOPED_TRACE(fs);
        const BandState st(fs);
        for (const auto* split : {&st.low_split, &st.high_split})
            for (const BasicBiquad<f64x2>& q : *split)
                for (int lane : {0, 1})
                    ASSERT_TRUE(stable(q, lane)) << "lane " << lane;
        for (const BasicAllpass1<f64x2>& a : st.hilbert[0].chains)
            for (int lane : {0, 1})
                ASSERT_LT(std::fabs(a.c[lane]), 1.0) << "lane " << lane;
    }
}

} // namespace
} // namespace tarn::dsp
