#pragma once
// Which libsndfile format an output file gets: the container its file name
// asks for, with the input's sample format unless one is asked for.

#include <optional>
#include <string>

namespace tarn::render {

// A libsndfile format code (container | sample format | byte order), or
// nothing with error saying why the combination cannot be written.
// sample_format: "16", "24", "32", "float", "double", or empty for the input's.
std::optional<int> output_format(int input_format, const std::string& input_path,
                                 const std::string& output_path,
                                 const std::string& sample_format, std::string& error);

// Bits of an integer PCM format (8, 16, 24 or 32), else 0.
int pcm_bits(int format);

}  // namespace tarn::render
