#pragma once
// Which files a run reads and writes: one job per input, its output and plot
// named after it when they go into folders.

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace tarn::render {

struct Job {
    std::string input;   // empty: the built-in signal
    std::string output;
    std::string plot;    // empty: none
    std::string label;   // what its progress bar says: the output's name, "[2/5]" before it in a batch
};

// Several inputs, or an output (plot) that is a folder or ends in '/', put
// each output (plot) into that folder under the input's name (with ".png").
// Creates those folders, or the folders the named files go in; on failure
// error says why.
std::optional<std::vector<Job>> plan_jobs(const Options& o, std::string& error);

// Why a job may not write its files, or empty: a file that exists (unless
// force), its own input, or a file an earlier job of the run writes.
std::string refusal(const Job& job, bool force, const std::vector<Job>& earlier);

}  // namespace tarn::render
