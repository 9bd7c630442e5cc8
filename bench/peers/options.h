#pragma once
// The command line of tarn_peers: the rows of the table, in order.

#include <optional>
#include <string>
#include <vector>

#include "peer.h"

namespace tarn::peers {

struct Row {
    enum class Kind { clap, lv2 } kind;
    std::string target;        // CLAP library path or LV2 URI
    std::vector<Setting> sets; // parameter texts (CLAP) or control port values (LV2)
    std::string label;         // empty: the plug-in's name and its settings
};

struct Options {
    std::vector<Row> rows; // the plain copy is added after them
    double seconds = 20.0; // length of the built-in signal
    unsigned runs = 9;     // timed passes per row and signal; the median is shown
    int cpu = -1;          // core to pin to; -1: the one the program starts on
};

// Fills options from argv; on failure error says why (empty for --help).
std::optional<Options> parse_options(int argc, char** argv, std::string& error);

extern const char* const usage;

} // namespace tarn::peers
