#pragma once
// The library's LV2 entry point. The module that builds the binary exports
// it under the name hosts look up:
//
//   LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
//       set_up_log();  // the module's own logger setup
//       return tarn::fw::lv2::descriptor(index);
//   }

#include <lv2/core/lv2.h>

#include <cstdint>

namespace tarn::fw::lv2 {

// One descriptor per audio layout of the plug-in description, in its order;
// null past the last, and for a description without LV2 identity.
// [thread-safe]
const LV2_Descriptor* descriptor(uint32_t index);

}  // namespace tarn::fw::lv2
