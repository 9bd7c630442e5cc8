#include <cmath>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/band_mesh.h"
#include "editor/views/signal_frame.h"

namespace tarn::editor {
namespace {

constexpr float strip_depth = 28.0f; // points for 12 dB of reduction
constexpr float strip_range_db = 12.0f;
constexpr FontStyle tag_font{10.5f, Family::regular};

float db_of(float linear) {
    return 20.0f * std::log10(std::fmax(linear, 1e-12f));
}

// Record i of n: the newest sits half a step inside the right edge, and a
// short history is drawn against that edge.
struct TimeAxis {
    float right = 0.0f, step = 0.0f;
    int n = 0;
    float x(int i) const {
        return right - static_cast<float>(n) * step + (static_cast<float>(i) + 0.5f) * step;
    }
};

// Red ticks from the ceiling to each extreme that left it by more than 0.05 %.
void draw_overshoots(const SignalFrame& f, const TimeAxis& t,
                     std::span<const MeterRecord> records) {
    const float half_width = 0.5f * std::fmax(t.step, 1.5f);
    for (int i = 0; i < t.n; ++i) {
        const float x = t.x(i);
        for (const float v : {records[i].stage_out_max, records[i].stage_out_min}) {
            if (!leaves_ceiling(v, f.ceiling)) continue;
            const float from = f.axis.y(std::copysign(f.ceiling, v));
            const float to = f.axis.y(v);
            paint_rect({x - half_width, std::fmin(from, to), x + half_width, std::fmax(from, to)},
                       0.0f, COLOR_ENVELOPE, 0.0f, COLOR_ENVELOPE);
        }
    }
}

float strip_height(float reduction_db) {
    return strip_depth * std::fmin(std::fmax(reduction_db / strip_range_db, 0.0f), 1.0f);
}

// The stage's peak reduction of a record, in dB; none without a stage input.
float stage_reduction(const MeterRecord& r) {
    if (!(r.stage_in_peak > 1e-6f)) return 0.0f;
    return std::fmax(db_of(r.stage_in_peak) - db_of(std::fmax(r.stage_out_max, -r.stage_out_min)),
                     0.0f);
}

// A small text on a dark pill, so it reads over the strips.
void draw_tag(Point pos, Anchor anchor, const char* text, Color color) {
    const Point size = measure_text(text, tag_font);
    const Rect t = anchored_rect(pos, anchor, size.x, size.y);
    paint_rect({t.left - 5.0f, t.top - 1.5f, t.right + 5.0f, t.bottom + 1.5f}, 4.0f,
               with_alpha(COLOR_BACKGROUND, 220), 0.0f, COLOR_BACKGROUND);
    paint_text(pos, anchor, text, tag_font, color);
}

} // namespace

bool leaves_ceiling(float v, float ceiling) {
    return std::fabs(v) > 1.0005f * ceiling;
}

SignalFrame signal_frame(Rect plot, float scale, float ceiling) {
    const Rect wave{plot.left, plot.top + 34.0f, plot.right - 26.0f, plot.bottom - 34.0f};
    return {plot, wave, AmplitudeAxis(wave.top, wave.bottom, scale), ceiling};
}

void draw_signal_traces(const SignalFrame& f, std::span<const MeterRecord> records) {
    const AmplitudeAxis& a = f.axis;
    const TimeAxis t{f.wave.right, f.wave.width() / static_cast<float>(signal_records),
                     static_cast<int>(records.size())};
    paint_band(t.n, rgb(0x464646), [&](int i) {
        return BandColumn{t.x(i), a.y(std::fmax(records[i].input_max, 0.0f)),
                          a.y(std::fmin(records[i].input_min, 0.0f))};
    });
    paint_band(t.n, COLOR_LEVEL, [&](int i) {
        return BandColumn{t.x(i), a.y(std::fmax(records[i].stage_out_max, 0.0f)),
                          a.y(std::fmin(records[i].stage_out_min, 0.0f))};
    });
    draw_overshoots(f, t, records);

    const float y_top = f.plot.top + 2.0f;
    const float y_bot = f.plot.bottom - 2.0f;
    paint_band(t.n, with_alpha(COLOR_ENVELOPE, 200), [&](int i) {
        return BandColumn{t.x(i), y_top, y_top + strip_height(-db_of(records[i].env_gain_min))};
    });
    paint_band(t.n, with_alpha(COLOR_STAGE, 200), [&](int i) {
        return BandColumn{t.x(i), y_bot - strip_height(stage_reduction(records[i])), y_bot};
    });
    draw_tag({f.plot.left + 2.0f, y_top + 3.0f}, LEFT_TOP, "envelope", COLOR_ENVELOPE);
    draw_tag({f.plot.left + 2.0f, y_bot - 3.0f}, LEFT_BOTTOM, "stage", COLOR_STAGE);
}

} // namespace tarn::editor
