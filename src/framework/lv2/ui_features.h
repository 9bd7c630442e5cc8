#pragma once
// What an LV2 host hands a UI at instantiation, picked out of its feature
// list: every entry is optional, and one with unusable data counts as absent.

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

namespace tarn::fw::lv2 {

struct UiFeatures {
    unsigned long parent = 0;               // ui:parent, the host's X window; 0: none
    const LV2UI_Resize* resize = nullptr;   // ui:resize, to tell the host our size
    const LV2UI_Touch* touch = nullptr;     // ui:touch, a control grabbed and let go
    LV2_Handle instance = nullptr;          // instance-access: the plug-in instance
    float scale = 0.0f;                     // ui:scaleFactor among the options; 0: none
};

// [main-thread]
UiFeatures find_ui_features(const LV2_Feature* const* features);

}  // namespace tarn::fw::lv2
