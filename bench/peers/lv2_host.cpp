#include "lv2_host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tarn::peers {
namespace {

// Capacity of each atom port's sequence buffer: the plug-ins here send a few
// small messages to a user interface that is never there.
constexpr size_t atom_capacity = 8192;

// A node that frees itself.
struct Node {
    LilvNode* node;
    explicit Node(LilvNode* n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

} // namespace

// URIDs handed out in order; the map lives as long as the instance.
struct Lv2Peer::Urids {
    std::vector<std::string> uris;
    LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto& list = static_cast<Urids*>(h)->uris;
                         for (size_t i = 0; i < list.size(); ++i)
                             if (list[i] == uri) return static_cast<LV2_URID>(i + 1);
                         list.emplace_back(uri);
                         return static_cast<LV2_URID>(list.size());
                     }};
    LV2_URID id(const char* uri) { return map.map(map.handle, uri); }
    // Mapped once, so that preparing the atom ports for a run maps nothing.
    LV2_URID sequence = id(LV2_ATOM__Sequence);
    LV2_URID chunk = id(LV2_ATOM__Chunk);

    // The block sizes and the rate, as hosts announce them.
    int32_t max_block = 0;
    float rate = 0.0f;
    LV2_Options_Option options[5]{};
    LV2_Feature map_feature{LV2_URID__map, &map};
    LV2_Feature options_feature{LV2_OPTIONS__options, options};
    const LV2_Feature* features[3]{&map_feature, &options_feature, nullptr};

    void announce(uint32_t block, double fs) {
        max_block = static_cast<int32_t>(block);
        rate = static_cast<float>(fs);
        const LV2_URID int_type = id(LV2_ATOM__Int), float_type = id(LV2_ATOM__Float);
        options[0] = {LV2_OPTIONS_INSTANCE, 0,        id(LV2_BUF_SIZE__maxBlockLength),
                      sizeof max_block,     int_type, &max_block};
        options[1] = {LV2_OPTIONS_INSTANCE, 0,        id(LV2_BUF_SIZE__nominalBlockLength),
                      sizeof max_block,     int_type, &max_block};
        options[2] = {LV2_OPTIONS_INSTANCE, 0,        id(LV2_BUF_SIZE__minBlockLength),
                      sizeof max_block,     int_type, &max_block};
        options[3] = {LV2_OPTIONS_INSTANCE, 0,          id(LV2_PARAMETERS__sampleRate),
                      sizeof rate,          float_type, &rate};
        options[4] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    }
};

Lv2World::Lv2World() : world_(lilv_world_new()) {
    lilv_world_load_all(world_);
}
Lv2World::~Lv2World() {
    lilv_world_free(world_);
}

std::unique_ptr<Lv2Peer> Lv2Peer::open(const Lv2World& world, const std::string& uri,
                                       const std::vector<Setting>& sets, double fs,
                                       uint32_t max_block, std::string& error) {
    const Node uri_node(lilv_new_uri(world.get(), uri.c_str()));
    const LilvPlugin* plugin =
        lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world.get()), uri_node.node);
    if (!plugin) {
        error = "no LV2 plug-in " + uri + " is installed";
        return nullptr;
    }
    std::unique_ptr<Lv2Peer> peer(new Lv2Peer);
    peer->urids_ = std::make_unique<Urids>();
    peer->urids_->announce(max_block, fs);
    const Node name(lilv_plugin_get_name(plugin));
    peer->name_ = name.node ? lilv_node_as_string(name.node) : uri;
    peer->instance_ = lilv_plugin_instantiate(plugin, fs, peer->urids_->features);
    if (!peer->instance_) {
        error = uri + " could not be instantiated";
        return nullptr;
    }
    if (!peer->connect(plugin, world, sets, max_block, error)) return nullptr;
    lilv_instance_activate(peer->instance_);
    return peer;
}

Lv2Peer::~Lv2Peer() {
    if (!instance_) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

bool Lv2Peer::connect(const LilvPlugin* plugin, const Lv2World& world,
                      const std::vector<Setting>& sets, uint32_t max_block, std::string& error) {
    LilvWorld* w = world.get();
    const Node audio(lilv_new_uri(w, LV2_CORE__AudioPort)),
        control(lilv_new_uri(w, LV2_CORE__ControlPort)), cv(lilv_new_uri(w, LV2_CORE__CVPort)),
        atom(lilv_new_uri(w, LV2_ATOM__AtomPort)), input(lilv_new_uri(w, LV2_CORE__InputPort));
    const uint32_t n = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(n);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    controls_.assign(n, 0.0f);
    cv_.reserve(n);
    atoms_.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool is_input = lilv_port_is_a(plugin, port, input.node);
        if (lilv_port_is_a(plugin, port, audio.node)) {
            (is_input ? audio_in_ : audio_out_).push_back(i);
        } else if (lilv_port_is_a(plugin, port, control.node)) {
            controls_[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
            lilv_instance_connect_port(instance_, i, &controls_[i]);
        } else if (lilv_port_is_a(plugin, port, cv.node)) {
            cv_.emplace_back(max_block, 0.0f);
            lilv_instance_connect_port(instance_, i, cv_.back().data());
        } else if (lilv_port_is_a(plugin, port, atom.node)) {
            atoms_.push_back({i, !is_input, std::vector<uint64_t>(atom_capacity / 8)});
            lilv_instance_connect_port(instance_, i, atoms_.back().buffer.data());
        } else {
            error =
                name_ + ": port " + std::to_string(i) + " is of a kind this host cannot connect";
            return false;
        }
    }
    if (audio_in_.size() != 2 || audio_out_.size() != 2) {
        error = name_ + " is not a stereo effect";
        return false;
    }
    for (const auto& [symbol, text] : sets) {
        const Node sym(lilv_new_string(w, symbol.c_str()));
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, sym.node);
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        if (!port || !lilv_port_is_a(plugin, port, control.node) || end == text.c_str()) {
            error = name_ + " has no control port '" + symbol + "' taking '" + text + "'";
            return false;
        }
        controls_[lilv_port_get_index(plugin, port)] = value;
    }
    if (lilv_plugin_has_latency(plugin))
        latency_port_ = static_cast<int>(lilv_plugin_get_latency_port_index(plugin));
    reset_atoms();
    return true;
}

// Input sequences empty, output sequences offering their whole capacity, as
// a host prepares them before every run.
void Lv2Peer::reset_atoms() {
    const LV2_URID sequence = urids_->sequence, chunk = urids_->chunk;
    for (AtomPort& p : atoms_) {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(p.buffer.data());
        seq->atom.size = p.output ? static_cast<uint32_t>(atom_capacity - sizeof(LV2_Atom))
                                  : static_cast<uint32_t>(sizeof(LV2_Atom_Sequence_Body));
        seq->atom.type = p.output ? chunk : sequence;
        seq->body.unit = 0;
        seq->body.pad = 0;
    }
}

uint32_t Lv2Peer::latency() const {
    return latency_port_ < 0 ? 0 : static_cast<uint32_t>(controls_[latency_port_]);
}

void Lv2Peer::process(const float* const* in, float* const* out, uint32_t frames) {
    for (size_t c = 0; c < 2; ++c) {
        // LV2 inputs are not const either; plug-ins only read them.
        lilv_instance_connect_port(instance_, audio_in_[c], const_cast<float*>(in[c]));
        lilv_instance_connect_port(instance_, audio_out_[c], out[c]);
    }
    if (!atoms_.empty()) reset_atoms();
    lilv_instance_run(instance_, frames);
}

} // namespace tarn::peers
