#include "editor/views/views.h"

namespace tarn::editor {

void draw_transfer_view(const Rect&, EditorState&, const dsp::LimiterSettings&) {}

std::optional<int> draw_law_picker(const Rect&, EditorState&, const dsp::LimiterSettings&) {
    return std::nullopt;
}

void draw_envelope_view(const Rect&, const BurstResponse&, float, std::optional<std::array<float, 3>>) {}

void draw_residual_view(const Rect&, const dsp::LimiterSettings&, float) {}

}  // namespace tarn::editor
