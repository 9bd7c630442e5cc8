// tarn-render: renders audio through a CLAP effect from the command line and
// says what the limiter did.

#include <chrono>
#include <cstdio>

#include "audio_file.h"
#include "clap_host.h"
#include "options.h"
#include "progress.h"
#include "summary.h"
#include "test_signal.h"

using namespace tarn::render;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tarn-render: %s\n", message.c_str());
    return 1;
}

std::unique_ptr<ClapHost> prepare(const Run& run, const Options& o, const Audio& input,
                                  std::string& error) {
    auto host = ClapHost::open(run.plugin_path, error);
    if (!host) return nullptr;
    if (!o.load_state.empty() && !host->load_state(o.load_state, error)) return nullptr;
    for (const auto& [key, text] : run.sets)
        if (!host->set_text(key, text, error)) return nullptr;
    if (!host->activate(input.sample_rate, input.channels, o.block, error)) return nullptr;
    return host;
}

// Renders the whole input repeatedly for at least a second of wall time and
// reports how many times faster than real time that was.
int bench(const Options& o, const Audio& input) {
    std::vector<float> output(input.samples.size());
    double last = 0.0;
    std::vector<std::pair<std::string, double>> results;
    for (const Run& run : o.runs) {
        std::string error;
        auto host = prepare(run, o, input, error);
        if (!host) return fail(error);
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        double elapsed = 0.0;
        int passes = 0;
        while (passes < 3 || elapsed < 1.0) {
            host->process(input.samples.data(), output.data(), input.frames(), input.channels);
            ++passes;
            elapsed = std::chrono::duration<double>(clock::now() - start).count();
        }
        const double audio_seconds = passes * static_cast<double>(input.frames()) / input.sample_rate;
        std::string label = host->name();
        for (const auto& [key, text] : run.sets) label += " " + key + "=" + text;
        results.emplace_back(label, audio_seconds / elapsed);
        last = audio_seconds / elapsed;
    }
    std::printf("%-44s %12s %10s\n", "run", "x real time", "vs last");
    for (const auto& [label, speed] : results)
        std::printf("%-44s %12.1f %9.2fx\n", label.c_str(), speed, speed / last);
    return 0;
}

int render(const Options& o, const Audio& input) {
    std::string error;
    auto host = prepare(o.runs[0], o, input, error);
    if (!host) return fail(error);
    Audio output = input;
    const size_t frames = input.frames();
    Progress progress(frames, frames > static_cast<size_t>(input.sample_rate * 30));
    // Chunks of a second keep the progress bar moving on long files.
    const size_t chunk = static_cast<size_t>(input.sample_rate);
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t n = std::min(chunk, frames - at);
        host->process(input.samples.data() + at * input.channels,
                      output.samples.data() + at * input.channels, n, input.channels);
        progress.update(at + n);
    }
    progress.finish();
    host->deactivate();
    if (!o.save_state.empty() && !host->save_state(o.save_state, error)) return fail(error);
    if (!write_audio(o.output, output, error)) return fail(error);

    std::optional<double> ceiling;
    const auto threshold = host->value_as_number("threshold");
    const auto buffer = host->value_as_number("buffer");
    if (threshold && buffer) ceiling = *threshold + *buffer;
    std::printf("%s: %zu frames at %.0f Hz, %u channels -> %s\n", host->name().c_str(), frames,
                input.sample_rate, input.channels, o.output.c_str());
    std::fputs(format_summary(summarize(input, output, ceiling)).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parse_options(argc, argv, TARN_DEFAULT_PLUGIN, error);
    if (!options) {
        if (error.empty()) {
            std::fputs(usage, stdout);
            return 0;
        }
        std::fprintf(stderr, "tarn-render: %s\n%s", error.c_str(), usage);
        return 2;
    }
    Audio input;
    if (options->input.empty()) {
        input = make_test_signal(options->sample_rate, options->seconds);
    } else {
        auto read = read_audio(options->input, error);
        if (!read) return fail(error);
        input = std::move(*read);
    }
    return options->bench ? bench(*options, input) : render(*options, input);
}
