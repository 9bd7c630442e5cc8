#pragma once
// One job of a run, from reading its input to its summary and plot.

#include "clap_host.h"
#include "jobs.h"
#include "options.h"
#include "report_json.h"

namespace tarn::render {

// Renders through the host's one instance (reset or reactivated for this
// file), writes the output and the plot, and measures both sides. A failure
// is the report's error; the instance stays usable for the next file.
// A report that names the job's files and holds error, nothing measured yet.
FileReport report_of(const Job& job, std::string error = {});

FileReport render_file(ClapHost& host, const Job& job, const Options& o);

}  // namespace tarn::render
