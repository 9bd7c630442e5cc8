// The signal view: the last three seconds of the driven input and the stage
// output as bands around a centre line, with the threshold and ceiling of
// both polarities, overshoot ticks and the two gain-reduction strips.

#include <cmath>

#include <imgui.h>

#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/panel.h"
#include "editor/theme/palette.h"
#include "editor/views/signal_frame.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr Color input_grey = rgb(0x464646);
constexpr FontStyle legend_font{11.0f, Family::regular};
constexpr FontStyle mark_font{11.0f, Family::semibold};
constexpr float dash = 4.0f; // dash and gap of the threshold lines

// Built from the right edge: the swatch sits left of its label.
void draw_legend(const Rect& view) {
    struct Entry {
        const char* label;
        Color color;
    };
    constexpr Entry entries[] = {{"Stage", COLOR_STAGE},
                                 {"Envelope", COLOR_ENVELOPE},
                                 {"Output", COLOR_LEVEL},
                                 {"Input", input_grey}};
    const float y = view.top + 17.0f;
    float x = view.right - 14.0f;
    for (const Entry& e : entries) {
        const Rect label = paint_text({x, y}, RIGHT_CENTRE, e.label, legend_font, COLOR_LABEL);
        x -= label.width() + 6.0f;
        paint_rect({x - 8.0f, y - 4.0f, x, y + 4.0f}, 2.0f, e.color, 0.0f, e.color);
        x -= 18.0f;
    }
}

// Dashes one point tall, as plain rectangles: sharp at any y, and a third of
// the triangles of anti-aliased segments.
void dashed_line(float left, float right, float y, Color color) {
    for (float x = left; x < right; x += 2.0f * dash)
        paint_rect({x, y - 0.5f, std::fmin(x + dash, right), y + 0.5f}, 0.0f, color, 0.0f, color);
}

// The buffer band, the dashed threshold line and the ceiling line of one
// polarity (sign +1 or -1).
void draw_guides(const SignalFrame& f, float threshold, float sign) {
    const float yt = f.axis.y_unclamped(sign * threshold);
    const float yc = f.axis.y_unclamped(sign * f.ceiling);
    const Rect& s = f.wave;
    paint_rect({s.left, std::fmin(yt, yc), s.right, std::fmax(yt, yc)}, 0.0f,
               with_alpha(COLOR_ACCENT, 26), 0.0f, COLOR_ACCENT);
    dashed_line(s.left, s.right, yt, COLOR_DISABLED);
    paint_shape(Segment{{s.left, yc}, {s.right, yc}, 1.0f, with_alpha(COLOR_ENVELOPE, 150)});
}

// "C" at the ceiling, and "T" at the threshold while the two are more than
// 12 points apart on screen.
void draw_marks(const SignalFrame& f, float threshold) {
    const float x = f.wave.right + 6.0f;
    const float yc = f.axis.y_unclamped(f.ceiling);
    const float yt = f.axis.y_unclamped(threshold);
    paint_text({x, yc}, LEFT_CENTRE, "C", mark_font, with_alpha(COLOR_ENVELOPE, 220));
    if (yt - yc > 12.0f) paint_text({x, yt}, LEFT_CENTRE, "T", mark_font, COLOR_LABEL);
}

} // namespace

void draw_signal_view(const Rect& r, EditorState& state, const dsp::LimiterSettings& settings) {
    const Rect plot = draw_panel(r, "Signal", COLOR_LEVEL);
    ImGui::PushClipRect(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), true);
    draw_legend(r);

    const auto records = state.analysis.tail(signal_records);
    const float threshold = static_cast<float>(settings.threshold);
    const float ceiling = static_cast<float>(settings.threshold + settings.room);
    float& scale = state.analysis.memory().signal_scale;
    scale = next_signal_scale(scale, signal_peak(records), ceiling);
    const SignalFrame f = signal_frame(plot, scale, ceiling);

    draw_guides(f, threshold, 1.0f);
    draw_guides(f, threshold, -1.0f);
    paint_shape(Segment{{f.wave.left, f.axis.mid}, {f.wave.right, f.axis.mid}, 1.0f, COLOR_GRID});
    draw_marks(f, threshold);
    if (records.empty()) {
        paint_text({(f.wave.left + f.wave.right) * 0.5f, f.axis.mid}, CENTRE_CENTRE,
                   "Waiting for audio", FontStyle{13.0f, Family::regular}, COLOR_DISABLED);
    } else {
        draw_signal_traces(f, records);
    }
    ImGui::PopClipRect();
}

} // namespace tarn::editor
