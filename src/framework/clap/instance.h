#pragma once
// One CLAP plug-in instance: the Plugin record the host holds, the protocol
// state around the plug-in (active, processing, selected layout), the host's
// interfaces, and the gesture path to the host.
//
// Threads: the lifecycle flags are written by the thread CLAP names for each
// call (active_ by the main thread, processing_ by the audio thread) and read
// anywhere; no lock is taken, the host's call order serialises activation,
// reset and processing, and misuse is refused and reported (HostCheck).

#include <atomic>
#include <memory>

#include "framework/clap/abi/ext/params.h"
#include "framework/clap/abi/plugin.h"
#include "framework/clap/abi/process.h"
#include "framework/clap/ext_gui_editor.h"
#include "framework/clap/gesture_queue.h"
#include "framework/gesture.h"
#include "framework/host_check.h"
#include "framework/plugin_instance.h"

namespace tarn::fw::clap {

class ClapInstance final : public GestureSink {
public:
    // Creates the plug-in (all parameters at their defaults). [main-thread]
    ClapInstance(const Host* host, const PluginDescriptor& desc,
                 const PluginDescription& description);
    ~ClapInstance() override;
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const Plugin* plugin() const { return &plugin_; }
    // The instance behind a host's plugin pointer, or null for a bad pointer.
    static ClapInstance* from(const Plugin* plugin);

    // Plug-in object calls, with CLAP's names and rules.
    bool init();
    bool activate(double sample_rate, uint32_t min_frames, uint32_t max_frames);
    void deactivate();
    bool start_processing();
    void stop_processing();
    void reset();
    int32_t process(const Process& process) noexcept;
    void on_main_thread();
    // params flush: input events applied, gestures sent. [active ? audio-thread : main-thread]
    void flush(const InputEvents* in, const OutputEvents* out) noexcept;

    PluginInstance& instance() { return *instance_; }
    ParamSet& params() { return instance_->params(); }
    const PluginIdentity& identity() const { return description_.identity; }
    const Host* host() const { return host_; }
    const HostParams* host_params() const { return host_params_; }
    HostCheck& check() { return check_; }
    // The editor, or null when none is offered (no window record, or no
    // display and GLX in this process); settled in init. [thread-safe]
    ClapGui* gui() const { return gui_.get(); }

    bool is_active() const { return active_.load(std::memory_order_acquire); }
    bool is_processing() const { return processing_.load(std::memory_order_acquire); }

    // The audio layout in force (an index into identity().layouts).
    uint32_t layout() const { return layout_; }
    const AudioLayout& current_layout() const;
    // False for an unknown index or while active. [main-thread & !active]
    bool select_layout(uint32_t index);

    // GestureSink: editor changes become host automation. [main-thread]
    void begin_gesture(Param& p) override;
    void perform(Param& p, float normalized) override;
    void end_gesture(Param& p) override;

private:
    // Asks the host to flush when idle, and to re-read the values when one
    // could not be queued. [main-thread]
    void after_gesture_step(bool host_learns_value);

    Plugin plugin_;                              // what the host holds; plugin_data = this
    const Host* host_;                           // valid for the instance's life
    const HostParams* host_params_ = nullptr;    // asked for in init; may stay null
    const PluginDescription& description_;
    std::unique_ptr<PluginInstance> instance_;
    std::atomic<bool> active_{false};            // written by the main thread
    std::atomic<bool> processing_{false};        // written by the audio thread
    uint32_t layout_ = 0;                        // main thread; changes only while inactive
    GestureQueue gestures_;                      // main thread to the host's output lists
    HostCheck check_{"CLAP"};
    std::unique_ptr<ClapGui> gui_;               // set in init; goes before instance_
};

}  // namespace tarn::fw::clap
