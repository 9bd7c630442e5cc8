#include "editor/views/read_out.h"

#include <cmath>
#include <limits>

namespace tarn::editor {

float meter_frame_seconds(float frame_seconds) {
    return frame_seconds > 0.0f ? std::fmin(frame_seconds, 0.1f) : 0.0f;
}

void advance_read_out(ReadOut& r, float q, float dt) {
    r.maximum = std::fmax(r.maximum, q);
    r.timer += dt;
    if (r.timer >= 0.5f) {
        r.shown = r.maximum;
        r.maximum = -std::numeric_limits<float>::infinity();
        r.timer = 0.0f;
    }
}

} // namespace tarn::editor
