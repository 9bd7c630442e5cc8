// tarn-render end to end: the real tool hosting the real plug-in binary.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output;  // standard output and error together
};

Result run(const std::string& args) {
    const std::string command = std::string(TARN_RENDER_PATH) + " " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void write_wav(const fs::path& path, const std::vector<float>& interleaved, int channels) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels);
    sf_close(f);
}

std::vector<float> read_wav(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    return samples;
}

// A stereo sine of the given peak, 1.5 s: several blocks and a few start ramps' worth.
std::vector<float> sine(double peak, size_t frames = 72000) {
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        s[2 * i] = static_cast<float>(peak * std::sin(2.0 * M_PI * 440.0 * t));
        s[2 * i + 1] = static_cast<float>(-peak * std::sin(2.0 * M_PI * 97.0 * t));
    }
    return s;
}

class RenderTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarn-render-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string plugin() const { return std::string("--plugin ") + TARN_CLAP_PATH; }
    fs::path dir;
};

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
    };
    for (const auto& c : cases) {
        const auto r = run((c.args.starts_with("--plugin") ? "" : plugin() + " ") + c.args +
                           " -o " + (dir / "x.wav").string());
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

}  // namespace
