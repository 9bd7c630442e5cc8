#include "editor/layout/clicks.h"

#include "editor/widgets/control_context.h"
#include "plugin/tarn_params.h"

namespace tarn::editor {

void apply_strip_click(int code, fw::GestureSink& gestures, TarnParams& params) {
    if (code == 1) {
        send_value(gestures, params.env_on, params.env_on.unmodulated() ? 0.0f : 1.0f);
    } else if (code == 2) {
        const int next = params.mode.unmodulated() == 1 ? 0 : 1;
        send_value(gestures, params.mode, params.mode.normalized_of(static_cast<float>(next)));
    }
}

void apply_law_click(std::optional<int> law, fw::GestureSink& gestures, TarnParams& params) {
    if (law) send_value(gestures, params.law, params.law.normalized_of(static_cast<float>(*law)));
}

}  // namespace tarn::editor
