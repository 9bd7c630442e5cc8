// The four level meters: IN, ENV, STG and OUT, each a bar with a hold line
// and a read-out that changes twice a second.

#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/level_meters.h"
#include "editor/views/read_out.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

struct MeterLook {
    const char* label;
    Color color;
};
constexpr MeterLook looks[meter_count] = {
    {"IN", rgb(0x7e7e7e)}, {"ENV", COLOR_ENVELOPE}, {"STG", COLOR_STAGE}, {"OUT", COLOR_LEVEL}};
constexpr FontStyle label_font{10.5f, Family::semibold};
constexpr FontStyle read_out_font{10.5f, Family::regular};

// Levels fill up from the bottom, reductions down from the top.
bool grows_up(MeterIndex m) {
    return m == meter_in || m == meter_out;
}

void draw_meter(MeterIndex m, const LevelMemory& memory, Rect bar, float label_y,
                float read_out_y) {
    const float cx = (bar.left + bar.right) * 0.5f;
    const float h = bar.height();
    paint_rect(bar, 3.0f, COLOR_BACKGROUND, 0.0f, COLOR_BACKGROUND);
    paint_text({cx, label_y}, CENTRE_CENTRE, looks[m].label, label_font, COLOR_LABEL);

    const float f = meter_fraction(m, memory.displayed) * h;
    if (f > 0.0f) {
        const Rect fill = grows_up(m) ? Rect{bar.left, bar.bottom - f, bar.right, bar.bottom}
                                      : Rect{bar.left, bar.top, bar.right, bar.top + f};
        paint_rect(fill, 3.0f, looks[m].color, 0.0f, looks[m].color);
    }
    const float g = meter_fraction(m, memory.held);
    if (g > 0.0f) {
        const float y = grows_up(m) ? bar.bottom - g * h : bar.top + g * h;
        paint_shape(Segment{{bar.left, y}, {bar.right, y}, 1.5f, COLOR_TEXT});
    }
    paint_text({cx, read_out_y}, CENTRE_CENTRE, meter_text(m, memory.read_out.shown), read_out_font,
               COLOR_TEXT);
}

} // namespace

void draw_level_meters(const Rect& r, EditorState& state, float frame_seconds) {
    AnalysisState& analysis = state.analysis;
    const float dt = meter_frame_seconds(frame_seconds);
    const auto q = meter_quantities(analysis.latest().value_or(resting_record));
    auto& meters = analysis.memory().meters;
    for (std::size_t i = 0; i < meter_count; ++i)
        advance_meter(meters[i], MeterIndex(i), q[i], dt);

    paint_rect(r, 10.0f, COLOR_WINDOW, 0.0f, COLOR_WINDOW);
    paint_rect(r, 10.0f, Color{0, 0, 0, 0}, 1.0f, COLOR_GRID);
    const float w = (r.width() - 16.0f) / 4.0f;
    for (std::size_t i = 0; i < meter_count; ++i) {
        const float c = r.left + 8.0f + static_cast<float>(i) * w;
        const Rect bar{c + 0.28f * w, r.top + 28.0f, c + 0.72f * w, r.bottom - 28.0f};
        draw_meter(MeterIndex(i), meters[i], bar, r.top + 14.0f, r.bottom - 14.0f);
    }
}

} // namespace tarn::editor
