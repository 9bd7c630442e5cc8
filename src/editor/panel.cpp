#include "editor/panel.h"

#include "editor/paint.h"
#include "editor/theme/palette.h"

namespace tarn::editor {
namespace {

constexpr float corner_radius = 10.0f;
constexpr float title_line = 17.0f;  // below the top, through the dot and the title
constexpr FontStyle title_font{12.5f, Family::semibold};

}  // namespace

Rect panel_content(Rect rect) {
    return {rect.left + 12.0f, rect.top + 32.0f, rect.right - 12.0f, rect.bottom - 10.0f};
}

Rect draw_panel(Rect rect, std::string_view title, Color color) {
    paint_rect(rect, corner_radius, COLOR_WINDOW, 0.0f, COLOR_WINDOW);
    paint_rect(rect, corner_radius, Color{0, 0, 0, 0}, 1.0f, COLOR_GRID);
    paint_circle({rect.left + 16.0f, rect.top + title_line}, 3.5f, color);
    paint_text({rect.left + 26.0f, rect.top + title_line}, LEFT_CENTRE, title, title_font, COLOR_TEXT);
    return panel_content(rect);
}

}  // namespace tarn::editor
