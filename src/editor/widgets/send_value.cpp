#include "editor/widgets/control_context.h"
#include "framework/gesture.h"

namespace tarn::editor {

void send_value(fw::GestureSink& gestures, fw::Param& p, float normalized) {
    gestures.begin_gesture(p);
    gestures.perform(p, normalized);
    gestures.end_gesture(p);
}

}  // namespace tarn::editor
