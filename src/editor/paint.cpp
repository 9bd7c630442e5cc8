#include "editor/paint.h"

#include <imgui.h>

namespace tarn::editor {
namespace {

ImVec2 vec(Point p) { return {p.x, p.y}; }

float fraction(HAnchor a) { return a == HAnchor::left ? 0.0f : a == HAnchor::centre ? 0.5f : 1.0f; }
float fraction(VAnchor a) { return a == VAnchor::top ? 0.0f : a == VAnchor::centre ? 0.5f : 1.0f; }

void add_text(Point top_left, std::string_view text, FontStyle font, Color color) {
    ImGui::GetWindowDrawList()->AddText(find_font(font), font.size, vec(top_left), to_imgui(color),
                                        text.data(), text.data() + text.size());
}

}  // namespace

Rect anchored_rect(Point pos, Anchor anchor, float width, float height) {
    const float left = pos.x - width * fraction(anchor.h);
    const float top = pos.y - height * fraction(anchor.v);
    return {left, top, left + width, top + height};
}

Point measure_text(std::string_view text, FontStyle font) {
    const ImVec2 size =
        find_font(font)->CalcTextSizeA(font.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

Rect paint_text(Point pos, Anchor anchor, std::string_view text, FontStyle font, Color color) {
    const Point size = measure_text(text, font);
    const Rect rect = anchored_rect(pos, anchor, size.x, size.y);
    add_text({rect.left, rect.top}, text, font, color);
    return rect;
}

void paint_circle(Point centre, float radius, Color color) {
    ImGui::GetWindowDrawList()->AddCircleFilled(vec(centre), radius, to_imgui(color));
}

void paint_rect(Rect rect, float corner_radius, Color fill, float border_width, Color border) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 a(rect.left, rect.top), b(rect.right, rect.bottom);
    if (fill.a != 0) list.AddRectFilled(a, b, to_imgui(fill), corner_radius);
    if (border_width > 0.0f) list.AddRect(a, b, to_imgui(border), corner_radius, 0, border_width);
}

void paint_shape(const Segment& s) {
    ImGui::GetWindowDrawList()->AddLine(vec(s.from), vec(s.to), to_imgui(s.color), s.width);
}

void paint_shape(const Polyline& p) {
    if (p.points.size() < 2) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto trace = [&] {
        for (const Point& q : p.points) list.PathLineTo(vec(q));
    };
    if (p.closed && p.fill.a != 0) {
        trace();
        list.PathFillConvex(to_imgui(p.fill));
    }
    if (p.width > 0.0f) {
        trace();
        list.PathStroke(to_imgui(p.stroke), p.closed ? ImDrawFlags_Closed : ImDrawFlags_None, p.width);
    }
}

void paint_shape(const TextBlock& t) { add_text(t.pos, t.text, t.font, t.color); }

}  // namespace tarn::editor
