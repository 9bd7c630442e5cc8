#include "options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tarn::render {

const char* const usage =
    "usage: tarn-render [options] [INPUT]\n"
    "Renders INPUT (any format libsndfile reads), or a built-in test signal, through a CLAP\n"
    "effect and writes a 32-bit float WAV file.\n"
    "  --plugin PATH        the .clap file (default: the Tarn.clap of this build)\n"
    "  --output PATH, -o    the output file (default: tarn-render.wav)\n"
    "  --set ID=TEXT        set a parameter by id or name through the plug-in's own parser\n"
    "                       (for example --set threshold=-6 --set mode=Residual)\n"
    "  --load-state PATH    load a saved state before rendering\n"
    "  --save-state PATH    save the state after rendering\n"
    "  --block N            samples per process call (default 512)\n"
    "  --seconds S          length of the built-in signal (default 8)\n"
    "  --rate HZ            sample rate of the built-in signal (default 48000)\n"
    "  --bench              time the render instead of writing it; every --plugin is one run,\n"
    "                       and each --set applies to the --plugin before it\n";

namespace {

bool parse_number(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, const std::string& default_plugin,
                                     std::string& error) {
    Options o;
    bool plugin_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            error.clear();
            return std::nullopt;
        }
        if (arg == "--bench") {
            o.bench = true;
            continue;
        }
        if (!arg.starts_with("-")) {
            if (!o.input.empty()) {
                error = "more than one input file given";
                return std::nullopt;
            }
            o.input = arg;
            continue;
        }
        const auto v = value();
        if (!v) return std::nullopt;
        double number = 0.0;
        if (arg == "--plugin") {
            if (!plugin_given && !o.runs.empty() && o.runs[0].plugin_path == default_plugin)
                o.runs[0].plugin_path = *v;  // sets given before the first --plugin stay
            else
                o.runs.push_back({std::string(*v), {}});
            plugin_given = true;
        } else if (arg == "--set") {
            const auto eq = v->find('=');
            if (eq == std::string_view::npos || eq == 0) {
                error = "--set needs ID=TEXT, got '" + std::string(*v) + "'";
                return std::nullopt;
            }
            if (o.runs.empty()) o.runs.push_back({default_plugin, {}});
            o.runs.back().sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (arg == "--output" || arg == "-o") {
            o.output = *v;
        } else if (arg == "--load-state") {
            o.load_state = *v;
        } else if (arg == "--save-state") {
            o.save_state = *v;
        } else if (arg == "--block") {
            if (!parse_number(*v, number) || number < 1 || number > 65536 || number != std::floor(number)) {
                error = "--block needs a whole number from 1 to 65536";
                return std::nullopt;
            }
            o.block = static_cast<unsigned>(number);
        } else if (arg == "--seconds") {
            if (!parse_number(*v, number) || number <= 0 || number > 3600) {
                error = "--seconds needs a length from 0 to 3600";
                return std::nullopt;
            }
            o.seconds = number;
        } else if (arg == "--rate") {
            if (!parse_number(*v, number) || number < 8000 || number > 768000) {
                error = "--rate needs a sample rate from 8000 to 768000";
                return std::nullopt;
            }
            o.sample_rate = number;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (o.runs.empty()) o.runs.push_back({default_plugin, {}});
    if (o.runs.size() > 1 && !o.bench) {
        error = "more than one --plugin is only for --bench";
        return std::nullopt;
    }
    if (o.output.empty()) o.output = "tarn-render.wav";
    return o;
}

}  // namespace tarn::render
