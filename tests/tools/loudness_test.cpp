// The meters against the loudness standards' own figures, not our output.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "loudness.h"

namespace {

using tarn::render::Audio;

// seconds of a sine of the given peak (dBFS) in the listed channels of a file.
Audio sine(double hz, double peak_db, uint32_t channels, std::initializer_list<uint32_t> on,
           double phase = 0.0, double seconds = 10.0) {
    Audio a;
    a.sample_rate = 48000.0;
    a.channels = channels;
    const auto frames = static_cast<size_t>(seconds * a.sample_rate);
    a.samples.assign(frames * channels, 0.0f);
    const double amplitude = std::pow(10.0, peak_db / 20.0);
    for (size_t i = 0; i < frames; ++i)
        for (uint32_t c : on)
            a.samples[i * channels + c] =
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / a.sample_rate + phase));
    return a;
}

TEST(Loudness, KnownSinesReadTheStandardsFigures) {
    const struct {
        const char* name;
        Audio audio;
        double lufs;
    } cases[] = {
        {"997 Hz at -20 dBFS, mono", sine(997, -20, 1, {0}), -23.0},
        {"997 Hz at 0 dBFS, mono", sine(997, 0, 1, {0}), -3.01},
        {"997 Hz at -20 dBFS, left of stereo", sine(997, -20, 2, {0}), -23.0},
        {"997 Hz at -23 dBFS, both of stereo", sine(997, -23, 2, {0, 1}), -23.0},
    };
    for (const auto& c : cases) {
        const auto l = tarn::render::measure_loudness(c.audio);
        EXPECT_NEAR(l.integrated_lufs, c.lufs, 0.05) << c.name;
        EXPECT_NEAR(l.max_momentary_lufs, c.lufs, 0.05) << c.name;
        EXPECT_NEAR(l.max_short_term_lufs, c.lufs, 0.05) << c.name;
        EXPECT_NEAR(l.range_lu, 0.0, 0.05) << c.name;  // a steady tone has no range
    }
}

TEST(Loudness, RangeOfTwoStepsReadsTheirDifference) {
    // The loudness range standard's own test signals: 20 s of a 1 kHz stereo
    // tone at one level, then 20 s at another.
    const struct {
        double first_db, second_db, lu;
    } cases[] = {{-20, -30, 10}, {-20, -15, 5}, {-40, -20, 20}};
    for (const auto& c : cases) {
        Audio a = sine(1000, c.first_db, 2, {0, 1}, 0.0, 20.0);
        const Audio b = sine(1000, c.second_db, 2, {0, 1}, 0.0, 20.0);
        a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
        EXPECT_NEAR(tarn::render::measure_loudness(a).range_lu, c.lu, 0.1) << c.first_db << " " << c.second_db;
    }
}

TEST(Loudness, QuarterRateSineAt45DegreesPeaksBetweenItsSamples) {
    // Samples at ±sin(45°) = ±0.7071 of a full-scale tone.
    const auto l = tarn::render::measure_loudness(sine(12000, 0, 2, {0, 1}, M_PI / 4, 2.0));
    EXPECT_NEAR(l.sample_peak_dbfs, -3.01, 0.01);
    EXPECT_NEAR(l.true_peak_dbtp, 0.0, 0.2);
}

TEST(Loudness, SilenceReadsMinusInfinity) {
    const auto l = tarn::render::measure_loudness(sine(997, 0, 2, {}));
    for (double v : {l.integrated_lufs, l.max_momentary_lufs, l.max_short_term_lufs,
                     l.sample_peak_dbfs, l.true_peak_dbtp})
        EXPECT_TRUE(std::isinf(v) && v < 0) << v;
    EXPECT_EQ(l.range_lu, 0.0);
}

TEST(Loudness, TruePeakOversCountSamplePeriodsPastTheCeiling) {
    // 1 s of the quarter-rate tone: true peaks near 0 dBTP between samples of -3.01 dBFS.
    const Audio a = sine(12000, 0, 1, {0}, M_PI / 4, 1.0);
    const auto overs = [&](double db) { return tarn::render::count_true_peak_overs(a, std::pow(10.0, db / 20.0)); };
    EXPECT_EQ(overs(0.5), 0u);                // above every peak
    // Its crests fall between every other pair of samples (45° and 135°, 225°
    // and 315°); all but the interpolator's first few count.
    EXPECT_GT(overs(-1.0), 23'990u);
    EXPECT_LE(overs(-1.0), 24'000u);
    EXPECT_EQ(overs(-1.0), overs(-2.9));      // overs that no sample shows
}

}  // namespace

namespace {

// The meters run on threads of their own (ten for the range, one per side of a
// render); measurements made at once on several threads read the same.
TEST(ConcurrencyLoudness, MeasurementsAtOnceReadAsOneAlone) {
    const Audio a = sine(997, -20, 2, {0}, 0.0, 4.0);
    const auto alone = tarn::render::measure_loudness(a);
    std::vector<std::thread> threads;
    std::vector<tarn::render::Loudness> results(4);
    for (auto& r : results) threads.emplace_back([&] { r = tarn::render::measure_loudness(a); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
        EXPECT_EQ(r.integrated_lufs, alone.integrated_lufs);
        EXPECT_EQ(r.range_lu, alone.range_lu);
        EXPECT_EQ(r.true_peak_dbtp, alone.true_peak_dbtp);
    }
}

}  // namespace
