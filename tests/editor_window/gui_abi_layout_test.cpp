// Our declarations of clap.gui and clap.timer-support, and of the VST3 view's
// content scale, against the independent CLAP and travesty headers: same
// sizes, offsets and ids. Compiling this file is the test.

#include <clap/ext/gui.h>
#include <clap/ext/timer-support.h>
#include <travesty/view.h>

#include <cstddef>
#include <string_view>

#include "framework/clap/abi.h"
#include "framework/vst3/abi.h"

namespace {

namespace ours = tarn::fw::clap;

#define SAME_SIZE(o, t) static_assert(sizeof(ours::o) == sizeof(t) && alignof(ours::o) == alignof(t), #o)
#define SAME_OFFSET(o, t, m) static_assert(offsetof(ours::o, m) == offsetof(t, m), #o "::" #m)
#define SAME_ID(o, t) static_assert(std::string_view(ours::o) == std::string_view(t), #o)

SAME_ID(ext_gui, CLAP_EXT_GUI);
SAME_ID(ext_timer_support, CLAP_EXT_TIMER_SUPPORT);
SAME_ID(window_api_x11, CLAP_WINDOW_API_X11);

SAME_SIZE(Window, clap_window_t);
SAME_OFFSET(Window, clap_window_t, api);
SAME_OFFSET(Window, clap_window_t, x11);

SAME_SIZE(GuiResizeHints, clap_gui_resize_hints_t);
SAME_OFFSET(GuiResizeHints, clap_gui_resize_hints_t, can_resize_vertically);
SAME_OFFSET(GuiResizeHints, clap_gui_resize_hints_t, preserve_aspect_ratio);
SAME_OFFSET(GuiResizeHints, clap_gui_resize_hints_t, aspect_ratio_width);
SAME_OFFSET(GuiResizeHints, clap_gui_resize_hints_t, aspect_ratio_height);

SAME_SIZE(PluginGui, clap_plugin_gui_t);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, is_api_supported);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, create);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, set_scale);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, get_resize_hints);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, set_parent);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, suggest_title);
SAME_OFFSET(PluginGui, clap_plugin_gui_t, hide);

SAME_SIZE(HostGui, clap_host_gui_t);
SAME_OFFSET(HostGui, clap_host_gui_t, request_resize);
SAME_OFFSET(HostGui, clap_host_gui_t, closed);

SAME_SIZE(PluginTimerSupport, clap_plugin_timer_support_t);
SAME_SIZE(HostTimerSupport, clap_host_timer_support_t);
SAME_OFFSET(HostTimerSupport, clap_host_timer_support_t, unregister_timer);

namespace v = tarn::fw::vst3;

constexpr bool same_id(const v::Uid& o, const v3_tuid& theirs) {
    for (int i = 0; i < 16; ++i)
        if (o.bytes[i] != theirs[i]) return false;
    return true;
}
static_assert(same_id(v::IPlugViewContentScaleSupport::iid, v3_plugin_view_content_scale_iid));
static_assert(same_id(v::IEventHandler::iid, v3_event_handler_iid));
static_assert(sizeof(v::IPlugViewContentScaleSupportVtbl) ==
              sizeof(v3_funknown) + sizeof(v3_plugin_view_content_scale));

}  // namespace
