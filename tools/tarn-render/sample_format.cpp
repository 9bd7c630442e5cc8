#include "sample_format.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tarn::render {
namespace {

std::string extension_of(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "aif") return "aiff";
    if (ext == "ogg" || ext == "opus") return "oga";
    return ext;
}

// The container libsndfile writes for a file-name extension, or 0.
int major_for(const std::string& ext) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension &&
            ext == info.extension)
            return info.format;
    }
    return 0;
}

int subtype_for(const std::string& sample_format) {
    if (sample_format == "16") return SF_FORMAT_PCM_16;
    if (sample_format == "24") return SF_FORMAT_PCM_24;
    if (sample_format == "32") return SF_FORMAT_PCM_32;
    if (sample_format == "double") return SF_FORMAT_DOUBLE;
    return SF_FORMAT_FLOAT;
}

}  // namespace

std::optional<int> output_format(int input_format, const std::string& input_path,
                                 const std::string& output_path,
                                 const std::string& sample_format, std::string& error) {
    const std::string ext = extension_of(output_path);
    int format = input_format;
    if (!ext.empty() && ext != extension_of(input_path)) {
        const int major = major_for(ext);
        if (!major) {
            error = "cannot tell which format to write from the name " + output_path;
            return std::nullopt;
        }
        // A new container takes its own byte order.
        format = major | (input_format & SF_FORMAT_SUBMASK);
    }
    if (!sample_format.empty())
        format = (format & ~SF_FORMAT_SUBMASK) | subtype_for(sample_format);
    SF_INFO check{};
    check.format = format;
    check.channels = 1;
    check.samplerate = 48000;
    if (!sf_format_check(&check)) {
        error = output_path + ": that container cannot hold " +
                (sample_format.empty() ? "the input's sample format" : sample_format + " samples") +
                "; choose another with --sample-format";
        return std::nullopt;
    }
    return format;
}

int pcm_bits(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32: return 32;
        default: return 0;
    }
}

}  // namespace tarn::render
