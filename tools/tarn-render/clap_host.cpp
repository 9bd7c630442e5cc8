#include "clap_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tarn::render {
namespace clap = fw::clap;
namespace {

// The host extensions a plug-in may ask for; this host needs none of their effects.
const clap::HostParams host_params{
    [](const clap::Host*, uint32_t) {},
    [](const clap::Host*, clap::Id, uint32_t) {},
    [](const clap::Host*) {},
};

// The host half of "clap.latency"; some plug-ins report to it without asking.
struct HostLatency {
    void (*changed)(const clap::Host* host);
};
const HostLatency host_latency{[](const clap::Host*) {}};

const void* host_extension(const clap::Host*, const char* id) {
    if (std::strcmp(id, clap::ext_params) == 0) return &host_params;
    if (std::strcmp(id, clap::ext_latency) == 0) return &host_latency;
    return nullptr;
}

// Plug-in parameter ids are a hash of their id text: h = h·31 + byte, top bit cleared.
clap::Id hash_id(const std::string& text) {
    uint32_t h = 0;
    for (unsigned char c : text) h = h * 31u + c;
    return h & 0x7FFFFFFFu;
}

bool same_text_ignoring_case(const char* a, const std::string& b) {
    return std::strlen(a) == b.size() &&
           std::equal(b.begin(), b.end(), a, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct EventList {
    const std::vector<clap::EventParamValue>* events;
    static uint32_t size(const clap::InputEvents* list) {
        return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events->size());
    }
    static const clap::EventHeader* get(const clap::InputEvents* list, uint32_t i) {
        const auto& events = *static_cast<const EventList*>(list->ctx)->events;
        return i < events.size() ? &events[i].header : nullptr;
    }
};

const clap::OutputEvents discard_events{
    nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};

}  // namespace

std::unique_ptr<ClapHost> ClapHost::open(const std::string& path, std::string& error) {
    std::unique_ptr<ClapHost> h(new ClapHost);
    h->library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h->library_) {
        error = "cannot load " + path + ": " + dlerror();
        return nullptr;
    }
    h->entry_ = static_cast<const clap::PluginEntry*>(dlsym(h->library_, "clap_entry"));
    if (!h->entry_ || !clap::version_is_compatible(h->entry_->clap_version)) {
        error = path + " is not a CLAP plug-in";
        return nullptr;
    }
    if (!h->entry_->init(path.c_str())) {
        h->entry_ = nullptr;
        error = path + ": the plug-in's entry refused to initialise";
        return nullptr;
    }
    const auto* factory = static_cast<const clap::PluginFactory*>(
        h->entry_->get_factory(clap::plugin_factory_id));
    if (!factory || factory->get_plugin_count(factory) == 0) {
        error = path + " holds no plug-in";
        return nullptr;
    }
    const clap::PluginDescriptor* desc = factory->get_plugin_descriptor(factory, 0);
    h->host_ = clap::Host{clap::version, h.get(), "tarn-render", "Orvo Labs", "", "0.1.2",
                          host_extension,
                          [](const clap::Host*) {}, [](const clap::Host*) {}, [](const clap::Host*) {}};
    h->plugin_ = desc ? factory->create_plugin(factory, &h->host_, desc->id) : nullptr;
    if (!h->plugin_ || !h->plugin_->init(h->plugin_)) {
        error = path + ": the plug-in could not be created";
        return nullptr;
    }
    return h;
}

ClapHost::~ClapHost() {
    deactivate();
    if (plugin_) plugin_->destroy(plugin_);
    if (entry_) entry_->deinit();
    if (library_) dlclose(library_);
}

std::string ClapHost::name() const { return plugin_->desc->name; }

const void* ClapHost::extension(const char* id) const {
    return plugin_->get_extension(plugin_, id);
}

std::optional<clap::Id> ClapHost::find_param(const std::string& key) const {
    const auto* params = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    if (!params) return std::nullopt;
    const clap::Id hashed = hash_id(key);
    clap::ParamInfo info;
    for (uint32_t i = 0, n = params->count(plugin_); i < n; ++i) {
        if (!params->get_info(plugin_, i, &info)) continue;
        if (info.id == hashed || same_text_ignoring_case(info.name, key)) return info.id;
    }
    return std::nullopt;
}

bool ClapHost::set_text(const std::string& key, const std::string& text, std::string& error) {
    const auto* params = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    const auto id = find_param(key);
    if (!id) {
        error = name() + " has no parameter '" + key + "'";
        return false;
    }
    double value = 0.0;
    if (!params->text_to_value(plugin_, *id, text.c_str(), &value)) {
        error = "'" + text + "' is not a value of " + key;
        return false;
    }
    clap::EventParamValue ev;
    ev.header = {sizeof ev, 0, clap::core_event_space, clap::event_param_value, 0};
    ev.param_id = *id;
    ev.value = value;
    pending_.push_back(ev);
    return true;
}

std::optional<double> ClapHost::value_as_number(const std::string& key) const {
    const auto* params = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    const auto id = find_param(key);
    double value = 0.0;
    char text[256];
    if (!id || !params->get_value(plugin_, *id, &value) ||
        !params->value_to_text(plugin_, *id, value, text, sizeof text))
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text) return std::nullopt;
    return number;
}

std::optional<double> ClapHost::value(const std::string& key) const {
    const auto* params = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    const auto id = find_param(key);
    double v = 0.0;
    if (!id || !params->get_value(plugin_, *id, &v)) return std::nullopt;
    return v;
}

bool ClapHost::load_state(const std::string& path, std::string& error) {
    const auto* state = static_cast<const clap::PluginState*>(extension(clap::ext_state));
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    struct Reader {
        const std::vector<char>* bytes;
        size_t at = 0;
    } reader{&bytes};
    const clap::IStream stream{&reader, [](const clap::IStream* s, void* buf, uint64_t size) -> int64_t {
        auto& r = *static_cast<Reader*>(s->ctx);
        const size_t n = std::min<size_t>(size, r.bytes->size() - r.at);
        std::memcpy(buf, r.bytes->data() + r.at, n);
        r.at += n;
        return static_cast<int64_t>(n);
    }};
    if (!state || !state->load(plugin_, &stream)) {
        error = path + " is not a state this plug-in accepts";
        return false;
    }
    return true;
}

bool ClapHost::save_state(const std::string& path, std::string& error) {
    const auto* state = static_cast<const clap::PluginState*>(extension(clap::ext_state));
    std::vector<char> bytes;
    const clap::OStream stream{&bytes, [](const clap::OStream* s, const void* buf, uint64_t size) -> int64_t {
        auto& out = *static_cast<std::vector<char>*>(s->ctx);
        out.insert(out.end(), static_cast<const char*>(buf), static_cast<const char*>(buf) + size);
        return static_cast<int64_t>(size);
    }};
    if (!state || !state->save(plugin_, &stream)) {
        error = name() + " could not save its state";
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ClapHost::activate(double sample_rate, uint32_t channels, uint32_t max_block,
                        std::string& error) {
    // Prefer a configuration with the file's channel count; else keep the default.
    const auto* configs =
        static_cast<const clap::PluginAudioPortsConfig*>(extension(clap::ext_audio_ports_config));
    if (configs) {
        clap::AudioPortsConfig config;
        for (uint32_t i = 0, n = configs->count(plugin_); i < n; ++i)
            if (configs->get(plugin_, i, &config) && config.has_main_input &&
                config.main_input_channel_count == channels) {
                configs->select(plugin_, config.id);
                break;
            }
    }
    channels_ = 2;
    if (const auto* ports = static_cast<const clap::PluginAudioPorts*>(extension(clap::ext_audio_ports))) {
        clap::AudioPortInfo info;
        if (ports->count(plugin_, true) > 0 && ports->get(plugin_, 0, true, &info))
            channels_ = info.channel_count;
    }
    // Values set so far reach the plug-in before activation, as a host
    // restoring a project delivers them, so nothing glides at the start.
    const auto* params = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    if (params && !pending_.empty()) {
        EventList list{&pending_};
        const clap::InputEvents events{&list, EventList::size, EventList::get};
        params->flush(plugin_, &events, &discard_events);
        pending_.clear();
    }
    if (channels_ == 0 || !plugin_->activate(plugin_, sample_rate, 1, max_block)) {
        error = name() + " refused to activate at " + std::to_string(sample_rate) + " Hz";
        return false;
    }
    active_ = true;
    max_block_ = max_block;
    active_rate_ = sample_rate;
    active_file_channels_ = channels;
    in_.assign(channels_, std::vector<float>(max_block));
    out_.assign(channels_, std::vector<float>(max_block));
    in_ptrs_.clear();
    out_ptrs_.clear();
    for (auto& c : in_) in_ptrs_.push_back(c.data());
    for (auto& c : out_) out_ptrs_.push_back(c.data());
    processing_ = plugin_->start_processing(plugin_);
    if (!processing_) {
        error = name() + " refused to start processing";
        return false;
    }
    return true;
}

void ClapHost::process_block(uint32_t frames) {
    process_planar(in_ptrs_.data(), out_ptrs_.data(), frames);
}

uint32_t ClapHost::latency() const {
    const auto* ext = static_cast<const clap::PluginLatency*>(extension(clap::ext_latency));
    return ext && ext->get ? ext->get(plugin_) : 0;
}

void ClapHost::process_planar(const float* const* in_channels, float* const* out_channels,
                              uint32_t frames) {
    // CLAP's buffer type has no const; plug-ins only read their inputs.
    clap::AudioBuffer in{const_cast<float**>(in_channels), nullptr, channels_, 0, 0};
    clap::AudioBuffer out{const_cast<float**>(out_channels), nullptr, channels_, 0, 0};
    EventList list{&pending_};
    const clap::InputEvents events{&list, EventList::size, EventList::get};
    clap::Process p;
    p.steady_time = steady_time_;
    p.frames_count = frames;
    p.audio_inputs = &in;
    p.audio_outputs = &out;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = &events;
    p.out_events = &discard_events;
    plugin_->process(plugin_, &p);
    pending_.clear();
    steady_time_ += frames;
}

void ClapHost::process(const float* in, float* out, size_t frames, uint32_t file_channels) {
    for (size_t at = 0; at < frames; at += max_block_) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(max_block_, frames - at));
        // A mono file feeds every plug-in channel; extra file channels are dropped.
        for (uint32_t c = 0; c < channels_; ++c)
            for (uint32_t i = 0; i < n; ++i)
                in_[c][i] = in[(at + i) * file_channels + std::min(c, file_channels - 1)];
        process_block(n);
        for (uint32_t c = 0; c < file_channels; ++c)
            for (uint32_t i = 0; i < n; ++i)
                out[(at + i) * file_channels + c] = out_[std::min(c, channels_ - 1)][i];
    }
}

bool ClapHost::start_file(double sample_rate, uint32_t channels, uint32_t max_block,
                          std::string& error) {
    if (processing_ && sample_rate == active_rate_ && channels == active_file_channels_ &&
        max_block == max_block_) {
        plugin_->reset(plugin_);
        return true;
    }
    deactivate();
    return activate(sample_rate, channels, max_block, error);
}

void ClapHost::deactivate() {
    if (processing_) plugin_->stop_processing(plugin_);
    if (active_) plugin_->deactivate(plugin_);
    processing_ = active_ = false;
}

}  // namespace tarn::render
