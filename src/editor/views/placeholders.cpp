#include "editor/views/views.h"

namespace tarn::editor {

int draw_flow_strip(const Rect&, EditorState&, const dsp::LimiterSettings&, float) { return 0; }

void draw_signal_view(const Rect&, EditorState&, const dsp::LimiterSettings&) {}

void draw_level_meters(const Rect&, EditorState&, float) {}

}  // namespace tarn::editor
