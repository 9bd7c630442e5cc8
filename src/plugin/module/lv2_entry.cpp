// The LV2 entry point: the one symbol an LV2 host looks up in the binary
// that the bundle's manifest names.

#include <lv2/core/lv2.h>

#include "framework/lv2/entry.h"
#include "plugin/module/log_setup.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    tarn::set_up_log();
    return tarn::fw::lv2::descriptor(index);
}
