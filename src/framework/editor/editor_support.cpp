#include "framework/editor/editor_support.h"

#include <cstdlib>
#include <mutex>

#include "framework/editor/display_probe.h"
#include "framework/editor/glx_context.h"
#include "framework/editor/x11_error_trap.h"

namespace tarn::fw {

bool check_editor_support(const char* display_name) {
    if (display_name == nullptr) display_name = std::getenv("DISPLAY");
    using namespace std::chrono_literals;
    if (!x_server_answers(display_name, 1000ms)) return false;
    Display* display = XOpenDisplay(display_name);
    if (display == nullptr) return false;
    bool ok = false;
    {
        XErrorTrap trap(display);
        const GlxConfig config = choose_glx_config(display, DefaultScreen(display));
        if (config.visual != nullptr) {
            if (GLXContext context = create_core_context(display, config.config)) {
                glXDestroyContext(display, context);
                ok = true;
            }
            XFree(config.visual);
        }
        ok = ok && !trap.failed();
    }
    XCloseDisplay(display);
    return ok;
}

bool editor_supported() {
    static std::once_flag once;
    static bool supported = false;
    std::call_once(once, [] { supported = check_editor_support(nullptr); });
    return supported;
}

}  // namespace tarn::fw
