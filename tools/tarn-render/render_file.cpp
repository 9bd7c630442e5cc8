#include "render_file.h"

#include <filesystem>

#include "audio_file.h"
#include "plot.h"
#include "progress.h"
#include "quantise.h"
#include "sample_format.h"
#include "test_signal.h"

namespace tarn::render {
namespace {

std::optional<Audio> load(const Job& job, const Options& o, std::string& error) {
    if (job.input.empty()) return make_test_signal(o.sample_rate, o.seconds);
    return read_audio(job.input, error);
}

Audio process(ClapHost& host, const Audio& input, const std::string& label) {
    Audio output = input;
    const size_t frames = input.frames();
    Progress progress(frames, label);
    // Chunks of a second keep the progress bar moving on long files.
    const size_t chunk = static_cast<size_t>(input.sample_rate);
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t n = std::min(chunk, frames - at);
        host.process(input.samples.data() + at * input.channels,
                     output.samples.data() + at * input.channels, n, input.channels);
        progress.update(at + n);
    }
    progress.finish();
    return output;
}

std::string title(const ClapHost& host, const Job& job, const Summary& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s through %s    integrated %.1f → %.1f LUFS    true peak %.1f → %.1f dBTP",
                  job.input.empty() ? "built-in signal" : std::filesystem::path(job.input).filename().c_str(),
                  host.name().c_str(), s.input.integrated_lufs, s.output.integrated_lufs,
                  s.input.true_peak_dbtp, s.output.true_peak_dbtp);
    return text;
}

// What the plug-in adds besides limiting: its drive and its output gain
// (the buffer's inverse when the output follows it). 0 for a plug-in without them.
double added_gain_db(const ClapHost& host) {
    const auto drive = host.value_as_number("drive");
    const auto output = host.value_as_number("output");
    const auto follow = host.value("out_follow");
    const auto buffer = host.value_as_number("buffer");
    if (!drive || !output || !follow || !buffer) return 0.0;
    return *drive + (*follow > 0.5 ? -*buffer : *output);
}

}  // namespace

FileReport report_of(const Job& job, std::string error) {
    FileReport r;
    r.input_file = job.input;
    r.output_file = job.output;
    r.plot_file = job.plot;
    r.error = std::move(error);
    return r;
}

FileReport render_file(ClapHost& host, const Job& job, const Options& o) {
    FileReport r = report_of(job);
    auto input = load(job, o, r.error);
    if (!input) return r;
    const auto format = output_format(input->format, job.input, job.output, o.sample_format, r.error);
    if (!format) return r;
    if (!host.start_file(input->sample_rate, input->channels, o.block, r.error)) return r;
    if (input->channels > host.channels()) {
        r.error = job.input + " has " + std::to_string(input->channels) + " channels; " +
                  host.name() + " takes at most " + std::to_string(host.channels());
        return r;
    }
    Audio output = process(host, *input, job.label);
    if (const int bits = pcm_bits(*format)) quantise(output, bits, o.dither && bits <= 24);
    if (!write_audio(job.output, output, *format, r.error)) return r;

    r.threshold_db = host.value_as_number("threshold");
    const auto buffer = host.value_as_number("buffer");
    std::optional<double> ceiling;
    if (r.threshold_db && buffer) ceiling = *r.threshold_db + *buffer;
    r.frames = input->frames();
    r.sample_rate = input->sample_rate;
    r.channels = input->channels;
    r.summary = summarize(*input, output, ceiling);
    if (!job.plot.empty()) {
        const PlotRequest plot{job.plot, o.plot_width, o.plot_height, title(host, job, r.summary),
                               r.threshold_db, ceiling, added_gain_db(host)};
        draw_plot(plot, *input, output, r.error);
    }
    return r;
}

}  // namespace tarn::render
