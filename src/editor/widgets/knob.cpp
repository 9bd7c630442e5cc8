#include "editor/widgets/knob.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "editor/paint.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob_arc.h"
#include "editor/widgets/readout.h"
#include "framework/gesture.h"
#include "framework/params/param.h"

namespace tarn::editor {
namespace {

constexpr float name_height = 16.0f, dial_height = 52.0f;
constexpr float body_radius = 16.0f, arc_radius = 21.0f, pointer_length = 12.0f;
constexpr float range_points = 200.0f, fine_range_points = 1250.0f;
constexpr FontStyle name_font{11.5f, Family::regular};

struct KnobColors {
    Color arc, text;
};

KnobColors colors_of(const KnobSetup& k) {
    if (k.enabled) return {k.color, COLOR_TEXT};
    if (k.display) return {with_alpha(k.color, 120), COLOR_LABEL};
    return {COLOR_DISABLED, COLOR_DISABLED};
}

Rect last_item() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

void show_hover(std::string_view text) {
    if (ImGui::IsItemHovered() && !text.empty()) ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

// Drag and double click. The gesture begins with the first movement of a
// drag, so a click or a double click without movement sends no empty one.
// A knob disabled in the middle of a drag ends its gesture there. The
// movement of the frame in which the button went down brought the pointer to
// the knob and is no part of the drag.
void interact(fw::GestureSink& gestures, fw::Param& p, ImGuiID dial, bool enabled) {
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiIO& io = ImGui::GetIO();
    const bool dragging = storage.GetBool(dial, false);
    const bool held = enabled && ImGui::IsItemActive();
    if (held && !ImGui::IsItemActivated() && io.MouseDelta.y != 0.0f) {
        if (!dragging) gestures.begin_gesture(p);
        storage.SetBool(dial, true);
        const float k = 1.0f / (io.KeyShift ? fine_range_points : range_points);
        gestures.perform(p, std::clamp(p.normalized() - k * io.MouseDelta.y, 0.0f, 1.0f));
    }
    if (dragging && !held) {
        gestures.end_gesture(p);
        storage.SetBool(dial, false);
    }
    if (enabled && ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
        send_value(gestures, p, p.default_normalized());
}

void paint_dial(Rect r, float v, bool lit, const KnobColors& colors) {
    const Point c{(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f};
    paint_circle(c, body_radius, lit ? COLOR_WIDGET : COLOR_WINDOW);
    const ArcPoints outline = circle_points(c, body_radius);
    paint_shape(Polyline{{outline.points.data(), outline.count}, true, {0, 0, 0, 0}, 1.0f, COLOR_LINE});
    const ArcPoints track = track_points(c, arc_radius);
    paint_shape(Polyline{{track.points.data(), track.count}, false, {0, 0, 0, 0}, 3.0f, COLOR_GRID});
    const ArcPoints value = value_arc_points(c, arc_radius, v);
    paint_shape(Polyline{{value.points.data(), value.count}, false, {0, 0, 0, 0}, 3.0f, colors.arc});
    const Point tip = on_circle(c, pointer_length, arc_angle(v));
    const Point base{c.x + 0.35f * (tip.x - c.x), c.y + 0.35f * (tip.y - c.y)};
    paint_shape(Segment{base, tip, 2.0f, colors.text});
}

}  // namespace

Response knob(ControlContext& context, const KnobSetup& setup) {
    fw::Param& p = *setup.param;
    ImGui::PushID("knob");
    ImGui::PushID(p.name().data(), p.name().data() + p.name().size());
    const ImGuiID id = ImGui::GetID("");
    const KnobColors colors = colors_of(setup);
    const float v = setup.display ? p.normalized_of(*setup.display) : p.normalized();
    ImGui::BeginGroup();

    ImGui::Dummy(ImVec2(KNOB_WIDTH, name_height));
    const Rect name = last_item();
    paint_text({(name.left + name.right) * 0.5f, (name.top + name.bottom) * 0.5f}, CENTRE_CENTRE, p.name(),
               name_font, COLOR_LABEL);

    ImGui::InvisibleButton("dial", ImVec2(KNOB_WIDTH, dial_height));
    const Response response{ImGui::IsItemHovered(), ImGui::IsItemActive()};
    interact(context.gestures, p, ImGui::GetItemID(), setup.enabled);
    paint_dial(last_item(), v, response.hovered || (response.active && setup.enabled), colors);
    show_hover(setup.hover);

    readout(context, id, setup, v, colors.text);
    ImGui::EndGroup();
    ImGui::PopID();
    ImGui::PopID();
    return response;
}

void knob_row(Rect area, ControlContext& context, std::span<const KnobSetup> knobs) {
    ImGui::SetCursorScreenPos(ImVec2(area.left, area.top));
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        knob(context, knobs[i]);
    }
}

}  // namespace tarn::editor
