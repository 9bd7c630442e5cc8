#pragma once
// One LV2 plug-in instance: the plug-in, the ports the host connected, the
// protocol state around them (active, the first block still to come) and the
// URIDs the saved state needs.
//
// Threads, in LV2's classes: create, activate, deactivate, restore and
// destruction are instantiation calls (main thread, never concurrent with
// anything else on the instance); connect_port and run are audio calls; save
// may run beside run(). The host's call order serialises the rest; misuse is
// made harmless and reported (HostCheck).

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <memory>
#include <vector>

#include "framework/host_check.h"
#include "framework/lv2/control_ports.h"
#include "framework/lv2/ports.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::lv2 {

class Lv2Instance {
public:
    // The plug-in for one of the description's layouts, all parameters at
    // their defaults; null for an unusable rate or an unknown layout.
    // [main-thread]
    static std::unique_ptr<Lv2Instance> create(const PluginDescription& description,
                                               uint32_t layout, double sample_rate,
                                               const LV2_Feature* const* features);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    // A port index beyond the plug-in's ports is ignored. [audio-thread]
    void connect_port(uint32_t port, void* data) noexcept;
    // A fresh engine at the instantiation rate. [main-thread & !active]
    void activate();
    // [main-thread & active]
    void deactivate();
    // Control ports, then the block in place. [audio-thread & active]
    void run(uint32_t frames) noexcept;

    // The state interface, with the saved document under the identity's
    // state key as an atom:String. [main-thread]
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    bool is_active() const { return active_.load(std::memory_order_acquire); }
    // The plug-in itself, for a UI that the host gives instance access.
    // [main-thread]
    PluginInstance& plugin() { return *instance_; }

private:
    Lv2Instance(const PluginDescription& description, uint32_t channels, double sample_rate,
                const LV2_URID_Map* map);
    void silence_outputs(uint32_t frames) noexcept;

    const PluginDescription& description_;
    std::unique_ptr<PluginInstance> instance_;
    PortLayout ports_;
    double sample_rate_;
    ControlPorts controls_;
    std::vector<const float*> in_;    // host buffers, null until connected
    std::vector<float*> out_;
    std::vector<const float*> gather_in_;  // run()'s scratch for gather_inputs
    std::unique_ptr<bool[]> gather_done_;
    LV2_URID string_type_ = 0;        // atom:String; 0 without a URID map
    LV2_URID state_key_ = 0;
    std::atomic<bool> active_{false};  // written by the main thread
    bool first_block_ = false;         // audio thread; set by activate
    HostCheck check_{"LV2"};
};

}  // namespace tarn::fw::lv2
