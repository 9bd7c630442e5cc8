#pragma once
// The command line of tarn-render.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn::render {

// One plug-in to render through, with the parameter texts to set on it.
struct Run {
    std::string plugin_path;
    std::vector<std::pair<std::string, std::string>> sets;  // (id or name, text)
};

struct Options {
    std::vector<Run> runs;            // one unless benchmarking
    std::vector<std::string> inputs;  // none: the built-in test signal
    std::string output;               // a file, or with several inputs a folder
    std::string plot;                 // a PNG file, or with several inputs a folder
    unsigned plot_width = 1200;
    unsigned plot_height = 600;
    std::string sample_format;        // "16", "24", "32", "float", "double"; empty: the input's
    bool dither = true;               // TPDF dither on 16- and 24-bit outputs
    bool force = false;               // overwrite existing output files
    bool json = false;                // the summary as JSON on standard output
    std::string load_state;
    std::string save_state;
    unsigned block = 512;
    double seconds = 8.0;          // length of the built-in signal
    double sample_rate = 48000.0;  // rate of the built-in signal
    bool bench = false;
};

// Fills options from argv; on failure error holds a message for the user.
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_plugin,
                                     std::string& error);

extern const char* const usage;

}  // namespace tarn::render
