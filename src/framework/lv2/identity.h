#pragma once
// What the LV2 layer needs beyond the identity every protocol shares. LV2
// fixes a plug-in's ports in its Turtle, so each audio layout is a plug-in of
// its own, with a URI of its own.

#include <span>

namespace tarn::fw::lv2 {

// A parameter whose unit its suffix does not name (a formatter that writes
// "Hz" into the text itself, say).
struct UnitOverride {
    const char* param_id = "";
    const char* unit_uri = "";  // an LV2 units URI, e.g. LV2_UNITS__hz
};

struct Identity {
    // One plug-in per audio layout, in the layouts' order; hosts store these
    // in their sessions, so they never change.
    std::span<const char* const> uris{};
    const char* state_key = "";     // URI under which the saved document is stored
    const char* plugin_class = "";  // an lv2core class URI, e.g. LV2_CORE__LimiterPlugin
    std::span<const UnitOverride> units{};
    // The editor's UI, one for every layout's plug-in; "" for none.
    const char* ui_uri = "";
};

}  // namespace tarn::fw::lv2
