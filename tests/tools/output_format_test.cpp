// Which format an output gets, and how a render is rounded to integer PCM.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numeric>

#include "quantise.h"
#include "sample_format.h"

namespace {

using tarn::render::Audio;

TEST(OutputFormat, ContainerFromTheNameSampleFormatFromTheInput) {
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int wav_float = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const int vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const struct {
        int input;
        const char* input_path;
        const char* output_path;
        const char* sample_format;
        int expected;  // 0: refused
    } cases[] = {
        {wav16, "a.wav", "b.wav", "", wav16},
        {wav16 | SF_ENDIAN_BIG, "a.wav", "b.WAV", "", wav16 | SF_ENDIAN_BIG},  // same container, kept whole
        {wav16, "a.wav", "b.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {wav16, "a.wav", "b.aif", "24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {wav16, "a.wav", "b.wav", "float", wav_float},
        {vorbis, "a.ogg", "b.ogg", "", vorbis},
        {wav_float, "", "tarn-render.wav", "", wav_float},  // the built-in signal
        {wav_float, "a.wav", "b", "", wav_float},           // no extension: the input's
        {wav_float, "a.wav", "b.flac", "", 0},              // FLAC holds no floats
        {vorbis, "a.ogg", "b.wav", "", 0},                  // nor WAV Vorbis
        {wav16, "a.wav", "b.xyz", "", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto got = tarn::render::output_format(c.input, c.input_path, c.output_path,
                                                     c.sample_format, error);
        if (c.expected) {
            ASSERT_TRUE(got) << c.output_path << ": " << error;
            EXPECT_EQ(*got, c.expected) << c.output_path;
        } else {
            EXPECT_FALSE(got) << c.output_path;
            EXPECT_NE(error.find(c.output_path), std::string::npos) << error;
        }
    }
}

Audio samples(std::vector<float> values) {
    Audio a;
    a.channels = 1;
    a.samples = std::move(values);
    return a;
}

TEST(Quantise, RoundsAndClipsToTheStepsWithoutDitherAndNaNBecomesSilence) {
    constexpr float lsb = 1.0f / 32768.0f;
    Audio a = samples({0.3f * lsb, 0.7f * lsb, -2.5f * lsb, 1.5f, -1.5f, NAN, INFINITY});
    tarn::render::quantise(a, 16, false);
    EXPECT_EQ(a.samples, (std::vector<float>{0.0f, lsb, -2.0f * lsb, 1.0f - lsb, -1.0f, 0.0f, 1.0f - lsb}));
}

TEST(Quantise, AudioAlreadyOnTheStepsIsKeptEvenWithDither) {
    const std::vector<float> on_steps = {0.0f, 0.5f, -1.0f, 1.0f - 1.0f / 8388608.0f, 3.0f / 8388608.0f};
    Audio a = samples(on_steps);
    tarn::render::quantise(a, 24, true);
    EXPECT_EQ(a.samples, on_steps);
}

TEST(Quantise, DitherKeepsTheAverageOfLevelsBetweenSteps) {
    // A steady 0.3 LSB rounds to silence; dithered, it stays 0.3 LSB on average,
    // each sample within 1.5 LSB of its value.
    constexpr float lsb = 1.0f / 32768.0f;
    Audio a = samples(std::vector<float>(100000, 0.3f * lsb));
    tarn::render::quantise(a, 16, true);
    const double mean = std::accumulate(a.samples.begin(), a.samples.end(), 0.0) / 100000.0;
    EXPECT_NEAR(mean / lsb, 0.3, 0.02);
    for (float x : a.samples) {
        ASSERT_EQ(x / lsb, std::round(x / lsb));
        ASSERT_LE(std::fabs(x / lsb - 0.3f), 1.5f);
    }
    // The same seed every time, so renders repeat.
    Audio b = samples(std::vector<float>(100000, 0.3f * lsb));
    tarn::render::quantise(b, 16, true);
    EXPECT_EQ(a.samples, b.samples);
}

}  // namespace
