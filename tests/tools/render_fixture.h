#pragma once
// Running the real tarn-render on the real plug-in binary, in a scratch folder.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace render_test {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;     // standard output alone
    std::string output;  // standard output, then standard error
};

inline Result run(const std::string& args) {
    const std::string err = fs::temp_directory_path() / ("tarn-render-err-" + std::to_string(getpid()));
    const std::string command = std::string(TARN_RENDER_PATH) + " " + args + " 2>" + err;
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(err);
    r.output = r.out + std::string(std::istreambuf_iterator<char>(file), {});
    fs::remove(err);
    return r;
}

struct Sound {
    std::vector<float> samples;  // interleaved
    int channels = 2;
    int rate = 48000;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
};

inline void write_sound(const fs::path& path, const Sound& s) {
    SF_INFO info{};
    info.samplerate = s.rate;
    info.channels = s.channels;
    info.format = s.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_writef_float(f, s.samples.data(), static_cast<sf_count_t>(s.samples.size()) / s.channels);
    sf_close(f);
}

inline void write_wav(const fs::path& path, const std::vector<float>& interleaved, int channels) {
    write_sound(path, {interleaved, channels});
}

// The samples, with the file's channels, rate and format; empty if unreadable.
inline Sound read_sound(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {{}, 0, 0, 0};
    Sound s{std::vector<float>(static_cast<size_t>(info.frames * info.channels)), info.channels,
            info.samplerate, info.format};
    sf_readf_float(f, s.samples.data(), info.frames);
    sf_close(f);
    return s;
}

inline std::vector<float> read_wav(const fs::path& path) { return read_sound(path).samples; }

// A stereo pair of sines of the given peak, 1.5 s: several blocks and a few start ramps' worth.
inline std::vector<float> sine(double peak, size_t frames = 72000) {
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
        dir = fs::temp_directory_path() /
              ("tarn-render-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string plugin() const { return std::string("--plugin ") + TARN_CLAP_PATH; }
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

}  // namespace render_test
