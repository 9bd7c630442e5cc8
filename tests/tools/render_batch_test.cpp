// tarn-render over several files, its JSON summary and its refusals to overwrite.

#include <nlohmann/json.hpp>

#include "render_fixture.h"

namespace {

using namespace render_test;

// A mono 997 Hz tone at -20 dBFS: -23.0 LUFS by the loudness standard.
Sound reference_tone() {
    Sound s{std::vector<float>(48000 * 4), 1};
    for (size_t i = 0; i < s.samples.size(); ++i)
        s.samples[i] = static_cast<float>(0.1 * std::sin(2.0 * M_PI * 997.0 * static_cast<double>(i) / 48000.0));
    return s;
}

TEST_F(RenderTool, JsonHoldsEveryFieldAsNumbersAndNullForSilence) {
    write_sound(dir / "tone.wav", reference_tone());
    write_wav(dir / "silence.wav", std::vector<float>(96000, 0.0f), 2);
    const auto r = run(plugin() + " --json --set output=0 " + path("tone.wav") + " " +
                       path("silence.wav") + " -o " + path("out"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto doc = nlohmann::json::parse(r.out);  // standard output is the document alone
    EXPECT_EQ(doc["plugin"], "Tarn");
    EXPECT_EQ(doc["failed"], 0);
    ASSERT_EQ(doc["files"].size(), 2u);
    const auto& tone = doc["files"][0];
    for (const char* key : {"frames", "sample_rate", "channels", "max_reduction_db", "threshold_dbfs",
                            "ceiling_dbfs", "over_ceiling_samples", "true_peak_overs"})
        EXPECT_TRUE(tone[key].is_number()) << key;
    for (const char* side : {"input", "output"})
        for (const char* key : {"integrated_lufs", "loudness_range_lu", "max_momentary_lufs",
                                "max_short_term_lufs", "sample_peak_dbfs", "true_peak_dbtp"})
            EXPECT_TRUE(tone[side][key].is_number()) << side << "." << key;
    EXPECT_EQ(tone["input_file"], path("tone.wav"));
    EXPECT_EQ(tone["output_file"], path("out/tone.wav"));
    EXPECT_TRUE(tone["plot_file"].is_null());
    EXPECT_TRUE(tone["error"].is_null());
    EXPECT_NEAR(tone["input"]["integrated_lufs"].get<double>(), -23.0, 0.05);
    EXPECT_NEAR(tone["output"]["integrated_lufs"].get<double>(), -23.0, 0.05);  // under the threshold
    EXPECT_EQ(tone["frames"], 192000);
    EXPECT_EQ(tone["channels"], 1);

    const auto& silence = doc["files"][1];
    for (const char* key : {"integrated_lufs", "max_momentary_lufs", "sample_peak_dbfs", "true_peak_dbtp"})
        EXPECT_TRUE(silence["output"][key].is_null()) << key;
    EXPECT_EQ(silence["output"]["loudness_range_lu"], 0.0);
    // The human summary still goes out, on standard error.
    EXPECT_NE(r.output.find("integrated (LUFS)"), std::string::npos);
}

TEST_F(RenderTool, BatchRendersTheRestPastBadFilesAndFailsAtTheEnd) {
    write_wav(dir / "a.wav", sine(2.0), 2);
    std::ofstream(dir / "garbage.wav") << "not audio at all";
    write_sound(dir / "three.wav", {std::vector<float>(3 * 4800, 0.1f), 3});
    write_sound(dir / "b.flac", {sine(0.5), 2, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_24});
    const auto r = run(plugin() + " " + path("a.wav") + " " + path("garbage.wav") + " " +
                       path("three.wav") + " " + path("b.flac") + " -o " + path("out/"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot read " + path("garbage.wav")), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("three.wav has 3 channels; Tarn takes at most 2"), std::string::npos) << r.output;
    EXPECT_EQ(read_wav(dir / "out/a.wav").size(), sine(2.0).size());
    const Sound b = read_sound(dir / "out/b.flac");
    EXPECT_EQ(b.samples.size(), sine(0.5).size());
    EXPECT_EQ(b.rate, 44100);
    EXPECT_FALSE(fs::exists(dir / "out/garbage.wav"));
    // The closing table names every file.
    EXPECT_NE(r.output.find("2 of 4 files rendered"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(path("out/garbage.wav") + " failed: cannot read"), std::string::npos);
}

TEST_F(RenderTool, ABatchNeedsAnOutputFolder) {
    const auto r = run(plugin() + " " + path("a.wav") + " " + path("b.wav"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("several inputs need --output FOLDER"), std::string::npos) << r.output;
}

TEST_F(RenderTool, EachFileOfABatchRendersAsIfAlone) {
    // The instance is reset (or reactivated for another rate or channel count)
    // between files, so nothing of one file's limiting reaches the next.
    write_wav(dir / "loud.wav", sine(4.0), 2);
    const auto mono = sine(3.0);
    write_sound(dir / "mono.wav", {std::vector<float>(mono.begin(), mono.begin() + 20000), 1, 44100});
    write_wav(dir / "next.wav", sine(2.0), 2);
    ASSERT_EQ(run(plugin() + " " + path("loud.wav") + " " + path("next.wav") + " " + path("mono.wav") +
                  " " + path("loud.wav") + " -o " + path("batch")).status, 1);  // loud.wav twice
    for (const char* name : {"mono.wav", "next.wav"}) {
        ASSERT_EQ(run(plugin() + " " + path(name) + " -o " + (dir / "alone" / name).string()).status, 0);
        EXPECT_EQ(read_wav(dir / "batch" / name), read_wav(dir / "alone" / name)) << name;
    }
}

TEST_F(RenderTool, NothingIsOverwrittenWithoutForce) {
    write_wav(dir / "in.wav", sine(0.5), 2);
    const std::string args = plugin() + " " + path("in.wav") + " --plot " + path("p.png") + " -o ";
    ASSERT_EQ(run(args + path("out.wav")).status, 0);
    const auto before = fs::last_write_time(dir / "out.wav");
    const auto again = run(args + path("out.wav"));
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find(path("out.wav") + " exists; --force overwrites it"), std::string::npos) << again.output;
    EXPECT_EQ(fs::last_write_time(dir / "out.wav"), before);
    // The plot is an output too.
    const auto plot = run(args + path("other.wav"));
    EXPECT_NE(plot.output.find(path("p.png") + " exists"), std::string::npos) << plot.output;
    EXPECT_EQ(run(args + path("out.wav") + " --force").status, 0);
    // Its own input, never.
    const auto self = run(plugin() + " " + path("in.wav") + " --force -o " + path("in.wav"));
    EXPECT_NE(self.output.find("is the input itself"), std::string::npos) << self.output;
    EXPECT_EQ(read_wav(dir / "in.wav"), sine(0.5));
}

TEST_F(RenderTool, ABatchNeverWritesOneFileTwice) {
    fs::create_directories(dir / "x");
    write_wav(dir / "in.wav", sine(0.5), 2);
    write_wav(dir / "x/in.wav", sine(1.0), 2);
    const auto r = run(plugin() + " --force " + path("in.wav") + " " + path("x/in.wav") + " -o " + path("out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(path("out/in.wav") + " is written by " + path("in.wav")), std::string::npos) << r.output;
    EXPECT_EQ(read_wav(dir / "out/in.wav").size(), sine(0.5).size());
}

}  // namespace
