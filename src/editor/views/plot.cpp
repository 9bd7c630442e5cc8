#include "editor/views/plot.h"

#include <imgui.h>

#include <cmath>

#include "editor/paint.h"
#include "editor/theme/palette.h"

namespace tarn::editor {

void draw_dashed_line(Point from, Point to) {
    constexpr float dash = 4.0f, period = 8.0f;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    const float ux = dx / length, uy = dy / length;
    for (float at = 0.0f; at < length; at += period) {
        const float end = std::fmin(at + dash, length);
        paint_shape(Segment{{from.x + ux * at, from.y + uy * at}, {from.x + ux * end, from.y + uy * end}, 1.0f,
                            COLOR_DISABLED});
    }
}

ClipTo::ClipTo(Rect rect) {
    ImGui::GetWindowDrawList()->PushClipRect({rect.left, rect.top}, {rect.right, rect.bottom}, true);
}

ClipTo::~ClipTo() { ImGui::GetWindowDrawList()->PopClipRect(); }

}  // namespace tarn::editor
