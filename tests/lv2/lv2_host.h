#pragma once
// A small LV2 host on lilv, as Linux hosts load plug-ins: a world that reads
// only a temporary LV2 path holding a copy of the built Tarn.lv2 (and the
// core vocabulary from lv2-dev), a URID map,
// and instances whose ports the test connects to its own buffers.

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarn::lv2_test {

inline constexpr const char* stereo_uri = "urn:orvolabs:tarn";
inline constexpr const char* mono_uri = "urn:orvolabs:tarn:mono";

// URIs to numbers and back, as the host's urid:map and urid:unmap.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* map_data() { return &map_; }
    LV2_URID_Unmap* unmap_data() { return &unmap_; }
    // The features handed to instantiate and to the state calls.
    const LV2_Feature* const* features() const { return features_; }

private:
    std::vector<std::string> uris_;  // urid - 1 is the index
    LV2_URID_Map map_{};
    LV2_URID_Unmap unmap_{};
    LV2_Feature map_feature_{};
    LV2_Feature unmap_feature_{};
    const LV2_Feature* features_[3] = {};
};

class World {
public:
    World();  // copies the bundle into a fresh temporary LV2 path and loads it
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const LilvPlugin* plugin(const char* uri) const;
    LilvWorld* get() const { return world_; }
    UridMap& urids() { return urids_; }

private:
    std::filesystem::path path_;
    LilvWorld* world_ = nullptr;
    UridMap urids_;
};

// One instance, every port connected to the test's buffers: controls_ holds
// one value per port index (control ports start at their defaults), and the
// audio buffers hold `capacity` frames per channel.
class Instance {
public:
    // Without the URID map the host offers no features at all.
    Instance(World& world, const char* uri, double rate = 48000.0, uint32_t capacity = 8192,
             bool with_urid_map = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return instance_ != nullptr; }
    uint32_t channels() const { return channels_; }
    // The value the host writes into a control port, found by its symbol.
    float& control(const char* symbol);
    uint32_t port_index(const char* symbol) const;

    void connect(uint32_t port, void* data) { lilv_instance_connect_port(instance_, port, data); }
    // Inputs and outputs to the instance's own separate buffers.
    void connect_audio();
    std::vector<float>& in(uint32_t c) { return in_[c]; }
    std::vector<float>& out(uint32_t c) { return out_[c]; }
    uint32_t audio_in_port(uint32_t c) const { return audio_in_[c]; }
    uint32_t audio_out_port(uint32_t c) const { return audio_out_[c]; }

    void activate() { lilv_instance_activate(instance_); }
    void deactivate() { lilv_instance_deactivate(instance_); }
    void run(uint32_t frames) { lilv_instance_run(instance_, frames); }

    const LV2_State_Interface* state() const;
    LV2_Handle handle() const { return lilv_instance_get_handle(instance_); }

    // The host's whole state (port values and the plug-in's own), as lilv
    // saves and restores it.
    LilvState* save_state();
    void restore_state(const LilvState* state);

private:
    World& world_;
    const LilvPlugin* plugin_;
    LilvInstance* instance_ = nullptr;
    uint32_t channels_ = 0;
    std::vector<float> controls_;
    std::vector<uint32_t> audio_in_, audio_out_;
    std::vector<std::vector<float>> in_, out_;
};

}  // namespace tarn::lv2_test
