// tarn-render end to end: the real tool hosting the real plug-in binary.

#include "render_fixture.h"

namespace {

using namespace render_test;

TEST_F(RenderTool, QuietSignalPassesBitForBitWithSameLength) {
    const auto input = sine(0.5);  // well under the -1.5 dB threshold
    write_wav(dir / "in.wav", input, 2);
    const auto r = run(plugin() + " --set output=0 --set env_on=Off " + (dir / "in.wav").string() +
                       " -o " + (dir / "out.wav").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_wav(dir / "out.wav"), input);
}

TEST_F(RenderTool, LoudSignalNeverExceedsTheCeilingInSaturatorMode) {
    write_wav(dir / "in.wav", sine(4.0), 2);
    const auto r = run(plugin() + " --set mode=Saturator --set output=0 --set threshold=-6 " +
                       (dir / "in.wav").string() + " -o " + (dir / "out.wav").string());
    ASSERT_EQ(r.status, 0) << r.output;
    const double ceiling = std::pow(10.0, (-6.0 + 1.0) / 20.0);
    const auto out = read_wav(dir / "out.wav");
    ASSERT_EQ(out.size(), sine(4.0).size());
    for (float x : out) ASSERT_LE(std::fabs(x), ceiling * (1.0 + 0x1p-23));
    EXPECT_NE(r.output.find("over ceiling          0 samples"), std::string::npos) << r.output;
}

TEST_F(RenderTool, BuiltInSignalRendersAndSummarises) {
    const auto r = run(plugin() + " --seconds 2 -o " + (dir / "demo.wav").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_wav(dir / "demo.wav").size(), 2u * 96000u);
    for (const char* line : {"input peak", "output peak", "max reduction", "over ceiling"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line;
}

TEST_F(RenderTool, StateSavedAndLoadedCarriesParameters) {
    const auto saved = dir / "state.bin";
    ASSERT_EQ(run(plugin() + " --seconds 0.1 --set threshold=-9 --save-state " + saved.string() +
                  " -o " + (dir / "a.wav").string()).status, 0);
    const auto r = run(plugin() + " --seconds 0.1 --load-state " + saved.string() + " -o " +
                       (dir / "b.wav").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ceiling -8.00 dBFS"), std::string::npos) << r.output;
}

TEST_F(RenderTool, BadInputGivesAClearMessageAndFails) {
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--block 0", "--block needs a whole number"},
        {"--set threshold", "--set needs ID=TEXT"},
        {"--set nosuch=1", "has no parameter 'nosuch'"},
        {"--set drive=6dB", "'6dB' is not a value of drive"},
        {"/nonexistent/in.wav", "cannot read /nonexistent/in.wav"},
        {"--load-state /nonexistent/state", "cannot read /nonexistent/state"},
        {"--plugin /nonexistent/x.clap", "cannot load /nonexistent/x.clap"},
        {"--plot-size 100x100", "--plot-size needs WIDTHxHEIGHT"},
        {"--plot-size 800", "--plot-size needs WIDTHxHEIGHT"},
        {"--sample-format 12", "--sample-format needs 16, 24, 32, float or double"},
        {"--dither maybe", "--dither needs on or off"},
        {"--bench --json", "--bench renders one input and writes nothing"},
    };
    for (const auto& c : cases) {
        const auto r = run((c.args.starts_with("--plugin") ? "" : plugin() + " ") + c.args +
                           " -o " + (dir / "x.wav").string());
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

}  // namespace
