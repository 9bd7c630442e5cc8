// The LV2 entry points: the symbols an LV2 host looks up in the binary that
// the bundle's manifest names, for the plug-ins and for their editor's UI.

#include <lv2/core/lv2.h>

#include "framework/lv2/entry.h"
#include "framework/lv2/ui_entry.h"
#include "plugin/module/log_setup.h"

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    tarn::set_up_log();
    return tarn::fw::lv2::descriptor(index);
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    tarn::set_up_log();
    return tarn::fw::lv2::ui_descriptor(index);
}
