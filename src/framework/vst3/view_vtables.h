#pragma once
// The four function tables of a PlugView. Each entry only finds the PlugView
// behind the interface pointer and calls its method.

#include "framework/vst3/abi.h"

namespace tarn::fw::vst3 {

extern const IPlugViewVtbl view_vtbl;
extern const IPlugViewContentScaleSupportVtbl view_scale_vtbl;
extern const ITimerHandlerVtbl view_timer_vtbl;
extern const IEventHandlerVtbl view_events_vtbl;

}  // namespace tarn::fw::vst3
