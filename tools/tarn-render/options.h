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
    std::vector<Run> runs;  // one unless benchmarking
    std::string input;      // empty: the built-in test signal
    std::string output;
    std::string load_state;
    std::string save_state;
    unsigned block = 512;
    double seconds = 8.0;       // length of the built-in signal
    double sample_rate = 48000.0;  // rate of the built-in signal
    bool bench = false;
};

// Fills options from argv; on failure error holds a message for the user.
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_plugin,
                                     std::string& error);

extern const char* const usage;

}  // namespace tarn::render
