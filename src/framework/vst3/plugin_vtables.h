#pragma once
// The three function tables of a Plugin. Each entry only finds the Plugin
// behind the interface pointer and calls its method of the same name.

#include "framework/vst3/abi.h"

namespace tarn::fw::vst3 {

extern const IComponentVtbl component_vtbl;
extern const IAudioProcessorVtbl processor_vtbl;
extern const IEditControllerVtbl controller_vtbl;

}  // namespace tarn::fw::vst3
