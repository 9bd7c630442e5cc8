// The law picker: a close-up of the knee with the four laws at once; a click
// near a curve picks that law.
#include <imgui.h>

#include "dsp/shaper.h"
#include "editor/editor_state.h"
#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/views/curve_points.h"
#include "editor/views/nearest_law.h"
#include "editor/views/plot.h"
#include "editor/views/views.h"

namespace tarn::editor {
namespace {

constexpr FontStyle mark_font{10.5f, Family::semibold};
constexpr FontStyle current_font{11.0f, Family::semibold};
constexpr FontStyle hover_font{11.0f, Family::regular};
constexpr FontStyle crest_font{10.0f, Family::regular};

PlotMap plot_map(const Rect& r, float t, float b) {
    return {{r.left + 10.0f, r.top + 10.0f, r.right - 10.0f, r.bottom - 18.0f},
            t - 1.5f * b, t + 5.0f * b, t - 1.5f * b, t + 1.25f * b};
}

void draw_guides(const PlotMap& map, float t, float b) {
    const Rect& p = map.plot;
    const float ceiling_y = map.y(t + b);
    paint_rect({p.left, ceiling_y, p.right, map.y(t)}, 0.0f, with_alpha(COLOR_ACCENT, 26), 0.0f, {});
    draw_dashed_line(map.at(t - 1.5f * b, t - 1.5f * b), map.at(t + 1.25f * b, t + 1.25f * b));
    draw_dashed_line({map.x(t), p.bottom}, map.at(t, t));
    paint_shape(Segment{{p.left, ceiling_y}, {p.right, ceiling_y}, 1.0f, with_alpha(COLOR_ENVELOPE, 150)});
    // Under the knee, right of the threshold line: above it every curve
    // passes through where the letter would sit.
    paint_text({map.x(t) + 3.0f, map.y(t) + 6.0f}, LEFT_TOP, "T", mark_font, COLOR_LABEL);
    paint_text({p.right - 3.0f, ceiling_y - 7.0f}, RIGHT_CENTRE, "C", mark_font, with_alpha(COLOR_ENVELOPE, 200));
}

// The plot as a clickable area; the cursor is put back so the layout around
// the picker is not moved. Whether it was clicked (primary button) this frame.
bool sense_clicks(const Rect& plot, bool& hovered) {
    hovered = false;
    if (!(plot.width() >= 1.0f && plot.height() >= 1.0f)) return false;
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({plot.left, plot.top});
    const bool clicked = ImGui::InvisibleButton("law picker", {plot.width(), plot.height()});
    hovered = ImGui::IsItemHovered();
    ImGui::SetCursorScreenPos(cursor);
    return clicked;
}

void draw_negative_crests(const PlotMap& map, const dsp::LimiterSettings& s, dsp::SaturatorLaw law) {
    LawCurve points;
    const dsp::Shaper negative = dsp::Shaper::asymmetric(s.threshold, s.room, s.asymmetry, law);
    sample_curve(negative, map.x_min, map.x_max, CurveHalf::negative_folded, map, points);
    const Point last = points.back();
    paint_text({last.x - 2.0f, last.y + 9.0f}, RIGHT_CENTRE, "negative crests", crest_font,
               with_alpha(COLOR_STAGE, 170));
    draw_curve(points, 1.6f, with_alpha(COLOR_STAGE, 140));
}

}  // namespace

std::optional<int> draw_law_picker(const Rect& rect, EditorState& state, const dsp::LimiterSettings& s) {
    const ClipTo clip(rect);
    paint_rect(rect, 6.0f, COLOR_BACKGROUND, 0.0f, {});
    const auto t = static_cast<float>(s.threshold), b = static_cast<float>(s.room);
    const PlotMap map = plot_map(rect, t, b);
    draw_guides(map, t, b);
    bool hovered = false;
    const bool clicked = sense_clicks(map.plot, hovered);
    const Point pointer{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};

    std::array<LawCurve, LAW_COUNT> curves;
    const auto names = state.analysis.params().law.variants();
    const int current = static_cast<int>(s.law);
    for (std::size_t i = 0; i < LAW_COUNT; ++i) {
        const auto law = static_cast<dsp::SaturatorLaw>(i);
        sample_curve(dsp::Shaper::symmetric(s.threshold, s.room, law), map.x_min, map.x_max, CurveHalf::positive, map,
                     curves[i]);
        const bool is_current = static_cast<int>(i) == current;
        if (is_current && s.asymmetry > 0.0) draw_negative_crests(map, s, law);
        LawCurve drawn = curves[i];  // the nearest-law rule measures the whole curve
        draw_curve(drawn, is_current ? 2.2f : 1.0f, is_current ? COLOR_STAGE : with_alpha(COLOR_LABEL, 110));
        if (is_current && i < names.size())
            paint_text({map.plot.right, map.plot.bottom}, RIGHT_BOTTOM, names[i], current_font, COLOR_STAGE);
    }

    if (!hovered) return std::nullopt;
    const auto nearest = nearest_law(pointer, curves);
    if (!nearest || !(nearest->distance < PICK_DISTANCE)) return std::nullopt;
    const auto pick = static_cast<std::size_t>(nearest->law);
    if (nearest->law != current && pick < names.size())
        paint_text({pointer.x + 8.0f, pointer.y - 8.0f}, LEFT_BOTTOM, names[pick], hover_font, COLOR_TEXT);
    if (clicked) return nearest->law;
    return std::nullopt;
}

}  // namespace tarn::editor
