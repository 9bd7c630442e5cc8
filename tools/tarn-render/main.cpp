// tarn-render: renders audio through a CLAP effect from the command line and
// says what the limiter did: loudness and true peak before and after, the
// reduction, a picture of it, for one file or a batch.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "audio_file.h"
#include "batch_table.h"
#include "clap_host.h"
#include "jobs.h"
#include "options.h"
#include "plot.h"
#include "render_file.h"
#include "report_json.h"
#include "summary.h"
#include "test_signal.h"

using namespace tarn::render;

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tarn-render: %s\n", message.c_str());
    return 1;
}

std::unique_ptr<ClapHost> open_host(const Run& run, const Options& o, std::string& error) {
    auto host = ClapHost::open(run.plugin_path, error);
    if (!host) return nullptr;
    if (!o.load_state.empty() && !host->load_state(o.load_state, error)) return nullptr;
    for (const auto& [key, text] : run.sets)
        if (!host->set_text(key, text, error)) return nullptr;
    return host;
}

// Renders the whole input repeatedly for at least a second of wall time and
// reports how many times faster than real time that was.
int bench(const Options& o) {
    Audio input;
    std::string error;
    if (o.inputs.empty()) {
        input = make_test_signal(o.sample_rate, o.seconds);
    } else if (auto read = read_audio(o.inputs[0], error)) {
        input = std::move(*read);
    } else {
        return fail(error);
    }
    std::vector<float> output(input.samples.size());
    double last = 0.0;
    std::vector<std::pair<std::string, double>> results;
    for (const Run& run : o.runs) {
        auto host = open_host(run, o, error);
        if (!host || !host->activate(input.sample_rate, input.channels, o.block, error)) return fail(error);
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

void print_summary(FILE* to, const ClapHost& host, const FileReport& r) {
    std::fprintf(to, "%s: %zu frames at %.0f Hz, %u channels -> %s\n", host.name().c_str(), r.frames,
                 r.sample_rate, r.channels, r.output_file.c_str());
    std::fputs(format_summary(r.summary).c_str(), to);
    if (!r.plot_file.empty()) std::fprintf(to, "plot -> %s\n", r.plot_file.c_str());
}

int render(const Options& o) {
    std::string error;
    const auto jobs = plan_jobs(o, error);
    if (!jobs) return fail(error);
    auto host = open_host(o.runs[0], o, error);
    if (!host) return fail(error);
    // With --json, standard output carries the JSON document alone.
    FILE* human = o.json ? stderr : stdout;
    std::vector<FileReport> reports;
    for (size_t i = 0; i < jobs->size(); ++i) {
        const Job& job = (*jobs)[i];
        const std::string refused = refusal(job, o.force, {jobs->begin(), jobs->begin() + static_cast<long>(i)});
        FileReport r = refused.empty() ? render_file(*host, job, o) : report_of(job, refused);
        if (!r.error.empty()) fail(r.error);
        else print_summary(human, *host, r);
        reports.push_back(std::move(r));
    }
    host->deactivate();
    const bool failed = std::any_of(reports.begin(), reports.end(), [](const FileReport& r) { return !r.error.empty(); });
    if (reports.size() > 1) std::fprintf(human, "\n%s", format_batch_table(reports).c_str());
    if (!o.save_state.empty() && !host->save_state(o.save_state, error)) return fail(error);
    if (o.json) std::fputs(format_json(host->name(), reports).c_str(), stdout);
    return failed ? 1 : 0;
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
    const int status = options->bench ? bench(*options) : render(*options);
    release_plot_caches();
    return status;
}
