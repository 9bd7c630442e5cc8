#include "options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tarn::render {

const char* const usage =
    "usage: tarn-render [options] [INPUT...]\n"
    "Renders each INPUT (WAV, FLAC, Ogg, AIFF: any format libsndfile reads), or a built-in\n"
    "test signal, through a CLAP effect, with one plug-in instance reset between files. The\n"
    "output keeps the input's sample rate, channel count and sample format; its container\n"
    "follows the output's file name. Prints loudness, true peak and what the limiter did.\n"
    "  --plugin PATH        the .clap file (default: the Tarn.clap of this build)\n"
    "  --output PATH, -o    the output file (default: tarn-render.wav); with several inputs, a\n"
    "                       folder (created if missing) that receives each input's file name\n"
    "  --force              overwrite existing output and plot files (never done without it)\n"
    "  --sample-format F    16, 24 or 32 (integer PCM), float or double instead of the input's\n"
    "  --dither on|off      triangular (TPDF) dither of ±1 LSB on 16- and 24-bit outputs\n"
    "                       (default on); a render that already lies on the output's steps\n"
    "                       (audio that passed through untouched) is never dithered\n"
    "  --plot FILE.png      draw levels and gain reduction over time; with several inputs, a\n"
    "                       folder that receives one INPUT-NAME.png each\n"
    "  --plot-size WxH      size of the plot in pixels (default 1200x600)\n"
    "  --json               print the summary as one JSON object on standard output (the\n"
    "                       human summary then goes to standard error)\n"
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

// "1200x600"
bool parse_size(std::string_view text, unsigned& width, unsigned& height) {
    const auto x = text.find('x');
    double w = 0.0, h = 0.0;
    if (x == std::string_view::npos || !parse_number(text.substr(0, x), w) ||
        !parse_number(text.substr(x + 1), h) || w != std::floor(w) || h != std::floor(h) ||
        w < 320 || w > 8000 || h < 200 || h > 4000)
        return false;
    width = static_cast<unsigned>(w);
    height = static_cast<unsigned>(h);
    return true;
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
        if (arg == "--bench" || arg == "--json" || arg == "--force") {
            (arg == "--bench" ? o.bench : arg == "--json" ? o.json : o.force) = true;
            continue;
        }
        if (!arg.starts_with("-")) {
            o.inputs.emplace_back(arg);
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
        } else if (arg == "--plot") {
            o.plot = *v;
        } else if (arg == "--plot-size") {
            if (!parse_size(*v, o.plot_width, o.plot_height)) {
                error = "--plot-size needs WIDTHxHEIGHT from 320x200 to 8000x4000";
                return std::nullopt;
            }
        } else if (arg == "--sample-format") {
            if (*v != "16" && *v != "24" && *v != "32" && *v != "float" && *v != "double") {
                error = "--sample-format needs 16, 24, 32, float or double";
                return std::nullopt;
            }
            o.sample_format = *v;
        } else if (arg == "--dither") {
            if (*v != "on" && *v != "off") {
                error = "--dither needs on or off";
                return std::nullopt;
            }
            o.dither = *v == "on";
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
    if (o.bench && (o.json || !o.plot.empty() || o.inputs.size() > 1)) {
        error = "--bench renders one input and writes nothing";
        return std::nullopt;
    }
    if (o.inputs.size() > 1 && o.output.empty()) {
        error = "several inputs need --output FOLDER";
        return std::nullopt;
    }
    if (o.output.empty()) o.output = "tarn-render.wav";
    return o;
}

}  // namespace tarn::render
