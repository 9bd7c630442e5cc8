#pragma once
// A CLAP host for one plug-in instance, driving it as a DAW does: dlopen,
// entry init, factory, create, init, activate, start processing, process in
// blocks, and the way back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/clap/abi.h"

namespace tarn::render {

class ClapHost {
public:
    // Loads the library and creates its first plug-in. On failure error says why.
    static std::unique_ptr<ClapHost> open(const std::string& path, std::string& error);
    ~ClapHost();
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    std::string name() const;

    // Sets a parameter, found by its id text (hashed as the plug-in's ids are)
    // or its display name, from a text through the plug-in's own parser. The
    // value reaches the plug-in before activation.
    bool set_text(const std::string& key, const std::string& text, std::string& error);
    // The parameter's current value read back through the plug-in's own
    // formatter, as a number (units dropped).
    std::optional<double> value_as_number(const std::string& key) const;
    // The parameter's current plain value (for a switch, 0 or 1).
    std::optional<double> value(const std::string& key) const;

    bool load_state(const std::string& path, std::string& error);
    bool save_state(const std::string& path, std::string& error);

    // Chooses the audio configuration closest to this many channels and
    // activates. Returns the channel count the plug-in processes.
    bool activate(double sample_rate, uint32_t channels, uint32_t max_block, std::string& error);
    // Processes one block of at most max_block frames from one input buffer per
    // plug-in channel into separate output buffers, with no copy on the way.
    void process_planar(const float* const* in, float* const* out, uint32_t frames);
    // The latency the plug-in reports while active, in frames (0 without the extension).
    uint32_t latency() const;
    // Processes interleaved input into interleaved output, frames at a time in
    // blocks of at most max_block. Separate input and output buffers.
    void process(const float* in, float* out, size_t frames, uint32_t file_channels);
    void deactivate();
    // Readies the instance for the next file, as a DAW between songs: a reset
    // when the rate and channel count are those of the last activation, else
    // a new activation.
    bool start_file(double sample_rate, uint32_t channels, uint32_t max_block, std::string& error);

    uint32_t channels() const { return channels_; }

private:
    ClapHost() = default;
    const void* extension(const char* id) const;
    std::optional<fw::clap::Id> find_param(const std::string& key) const;
    void process_block(uint32_t frames);

    void* library_ = nullptr;
    const fw::clap::PluginEntry* entry_ = nullptr;
    const fw::clap::Plugin* plugin_ = nullptr;
    fw::clap::Host host_{};
    bool active_ = false;
    bool processing_ = false;
    uint32_t channels_ = 2;
    uint32_t max_block_ = 0;
    double active_rate_ = 0.0;          // the last activation's sample rate
    uint32_t active_file_channels_ = 0; // and the channel count it was chosen for
    int64_t steady_time_ = 0;
    std::vector<fw::clap::EventParamValue> pending_;  // delivered with the next block
    std::vector<std::vector<float>> in_, out_;        // deinterleaved block buffers
    std::vector<float*> in_ptrs_, out_ptrs_;          // their channel pointers
};

}  // namespace tarn::render
