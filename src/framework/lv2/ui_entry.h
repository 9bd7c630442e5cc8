#pragma once
// The library's LV2 UI entry point, beside its lv2_descriptor. The module
// that builds the binary exports it under the name hosts look up:
//
//   LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
//       set_up_log();
//       return tarn::fw::lv2::ui_descriptor(index);
//   }

#include <lv2/ui/ui.h>

#include <cstdint>

namespace tarn::fw::lv2 {

// The editor's X11 UI at index 0; null past it, and for a description
// without a UI URI. [thread-safe]
const LV2UI_Descriptor* ui_descriptor(uint32_t index);

}  // namespace tarn::fw::lv2
