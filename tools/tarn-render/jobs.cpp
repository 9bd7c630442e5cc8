#include "jobs.h"

#include <filesystem>
#include <system_error>

namespace tarn::render {
namespace fs = std::filesystem;
namespace {

bool names_folder(const std::string& path, bool batch) {
    return batch || path.ends_with('/') || fs::is_directory(path);
}

bool make_folder(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        error = "cannot make the folder " + path + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || fs::equivalent(a, b, ec);
}

}  // namespace

std::optional<std::vector<Job>> plan_jobs(const Options& o, std::string& error) {
    const bool batch = o.inputs.size() > 1;
    const bool output_folder = names_folder(o.output, batch);
    const bool plot_folder = !o.plot.empty() && names_folder(o.plot, batch);
    // A folder named for the outputs, or the folder a named output file goes in.
    const auto folder_of = [](const std::string& path, bool is_folder) {
        return is_folder ? path : fs::path(path).parent_path().string();
    };
    for (const std::string& folder : {folder_of(o.output, output_folder), folder_of(o.plot, plot_folder)})
        if (!folder.empty() && !make_folder(folder, error)) return std::nullopt;
    std::vector<Job> jobs;
    const std::vector<std::string> inputs = o.inputs.empty() ? std::vector<std::string>{""} : o.inputs;
    for (const std::string& input : inputs) {
        const fs::path name = input.empty() ? fs::path("tarn-render.wav") : fs::path(input).filename();
        Job job{input, o.output, o.plot, {}};
        if (output_folder) job.output = (fs::path(o.output) / name).string();
        if (plot_folder) job.plot = (fs::path(o.plot) / name.stem()).string() + ".png";
        job.label = fs::path(job.output).filename().string();
        if (batch) {
            // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + string.
            std::string counted = "[";
            counted += std::to_string(jobs.size() + 1);
            counted += '/';
            counted += std::to_string(inputs.size());
            counted += "] ";
            job.label = counted + job.label;
        }
        jobs.push_back(job);
    }
    return jobs;
}

std::string refusal(const Job& job, bool force, const std::vector<Job>& earlier) {
    for (const std::string* path : {&job.output, &job.plot}) {
        if (path->empty()) continue;
        if (!job.input.empty() && same_file(*path, job.input))
            return *path + " is the input itself; name another output";
        for (const Job& e : earlier)
            if (same_file(*path, e.output) || same_file(*path, e.plot))
                return *path + " is written by " + (e.input.empty() ? "the built-in signal" : e.input) +
                       " already in this run";
        if (!force && fs::exists(*path)) return *path + " exists; --force overwrites it";
    }
    return {};
}

}  // namespace tarn::render
