#pragma once
// The editor's gestures as an LV2 UI sends them: a grab through ui:touch
// (when the host offers it), each value through the host's port-write
// function as the control port's float (format 0), and the release through
// ui:touch again. The value is also set on the parameter set the editor
// reads, so the editor follows the drag at once rather than a block later.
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
    // touch may be null. The parameter set outlives this object.
    UiGestures(ParamSet& params, LV2UI_Write_Function write, LV2UI_Controller controller,
               const LV2UI_Touch* touch);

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
};

}  // namespace tarn::fw::lv2
