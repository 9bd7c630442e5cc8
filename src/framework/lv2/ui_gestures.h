#pragma once
// The editor's gestures as an LV2 UI sends them: a grab through ui:touch
// (when the host offers it), each value through the host's port-write
// function as the control port's float (format 0), and the release through
// ui:touch again.
//
// Who sets the parameter the editor reads: on a parameter copy of the UI's
// own, the UI does, at once. On the plug-in instance's own parameters (instance
// access) only the instance's run() does, from the port the host writes: the
// host stays the one writer of the value in force, so a value it refuses or
// overrides (automation playing back) is never taken by the processor.
//
// Every call: [main-thread] (the host's UI thread).

#include <lv2/ui/ui.h>

#include <cstdint>
#include <optional>

#include "framework/gesture.h"

namespace tarn::fw {
class Param;
class ParamSet;
}

namespace tarn::fw::lv2 {

// The control port value (plain units; the bypass as "enabled", inverted)
// that the normalized value stands for. [thread-safe]
float port_value_of(const Param& param, float normalized);

class UiGestures final : public GestureSink {
public:
    // touch may be null. The parameter set outlives this object; set_locally
    // says whether it is the UI's own copy, which perform() sets.
    UiGestures(ParamSet& params, LV2UI_Write_Function write, LV2UI_Controller controller,
               const LV2UI_Touch* touch, bool set_locally);

    void begin_gesture(Param& p) override;
    void perform(Param& p, float normalized) override;
    void end_gesture(Param& p) override;

private:
    // The parameter's control port: its place in the set.
    std::optional<uint32_t> port_of(const Param& p) const;

    ParamSet& params_;
    LV2UI_Write_Function write_;
    LV2UI_Controller controller_;
    const LV2UI_Touch* touch_;
    bool set_locally_;
};

}  // namespace tarn::fw::lv2
