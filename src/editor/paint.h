#pragma once
// The drawing helpers every view uses. They draw into the current toolkit
// window's draw list and are clipped to it. [main-thread], inside a frame.

#include <span>
#include <string_view>

#include "editor/geometry.h"
#include "editor/theme/color.h"
#include "editor/theme/fonts.h"

namespace tarn::editor {

// Which point of a text's rectangle lands on the position it is drawn at.
enum class HAnchor : unsigned char { left, centre, right };
enum class VAnchor : unsigned char { top, centre, bottom };
struct Anchor {
    HAnchor h = HAnchor::left;
    VAnchor v = VAnchor::top;
};
inline constexpr Anchor LEFT_TOP{HAnchor::left, VAnchor::top};
inline constexpr Anchor LEFT_CENTRE{HAnchor::left, VAnchor::centre};
inline constexpr Anchor LEFT_BOTTOM{HAnchor::left, VAnchor::bottom};
inline constexpr Anchor CENTRE_CENTRE{HAnchor::centre, VAnchor::centre};
inline constexpr Anchor RIGHT_CENTRE{HAnchor::right, VAnchor::centre};
inline constexpr Anchor RIGHT_BOTTOM{HAnchor::right, VAnchor::bottom};

// The rectangle of a text of the given size placed so that its anchor point
// sits on `pos`.
Rect anchored_rect(Point pos, Anchor anchor, float width, float height);

// Lays `text` out on one line and draws it anchored at pos; returns its
// rectangle (the text's advance width by the font's line height).
Rect paint_text(Point pos, Anchor anchor, std::string_view text, FontStyle font, Color color);
// The width and height paint_text would give the text.
Point measure_text(std::string_view text, FontStyle font);

void paint_circle(Point centre, float radius, Color color);

// A rectangle with the same rounded corners all round; a fill with alpha 0
// and a border of width 0 are left out. The border lies inside the rectangle.
void paint_rect(Rect rect, float corner_radius, Color fill, float border_width, Color border);

// The other shapes.
struct Segment {
    Point from, to;
    float width = 1.0f;
    Color color;
};
// An open or closed polyline; a closed one may be filled (convex shapes only).
struct Polyline {
    std::span<const Point> points;
    bool closed = false;
    Color fill{0, 0, 0, 0};
    float width = 1.0f;
    Color stroke;
};
// A laid-out text block, its top-left corner at pos.
struct TextBlock {
    Point pos;
    std::string_view text;
    FontStyle font;
    Color color;
};
void paint_shape(const Segment& s);
void paint_shape(const Polyline& p);
void paint_shape(const TextBlock& t);

}  // namespace tarn::editor
