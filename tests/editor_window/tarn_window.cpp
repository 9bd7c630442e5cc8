#include "tarn_window.h"

#include <cstdio>
#include <cstdlib>

#include "editor/main_geometry.h"
#include "plugin/tarn_params.h"
#include "xvfb.h"

namespace editor_test {
namespace {

constexpr uint32_t background = 0x080808, body = 0x111111, grid = 0x202020;
constexpr uint32_t mark_colour = 0xff00ff;

}  // namespace

std::vector<FrameProbe> frame_probes(int width, int height, int scale) {
    using tarn::editor::Rect;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const tarn::editor::MainGeometry g = tarn::editor::main_geometry({0.0f, 0.0f, w, h});
    struct Point {
        float x, y;
        uint32_t rgb;
        std::string what;
    };
    std::vector<Point> points = {
        {w / 2, g.level_panel.top - 6, background, "background above the panels"},
        {w / 2, h - 8, background, "background below the panels"},
        {g.level_panel.right + 6, h - 100, background, "gap between Level and Envelope"},
        {g.level_panel.left, h - 100, grid, "Level panel left border"},
        {g.stage_panel.right - 1, h - 100, grid, "Stage panel right border"},
    };
    const Rect panels[] = {g.level_panel, g.envelope_panel, g.stage_panel};
    const char* names[] = {"Level", "Envelope", "Stage"};
    for (int i = 0; i < 3; ++i) {
        const float centre = static_cast<float>(static_cast<int>((panels[i].left + panels[i].right) / 2));
        points.push_back({centre, panels[i].top, grid, std::string(names[i]) + " panel top border"});
        points.push_back({centre, panels[i].bottom - 1, grid, std::string(names[i]) + " panel bottom border"});
        points.push_back({centre, panels[i].bottom - 5, body, std::string(names[i]) + " panel body"});
    }
    std::vector<FrameProbe> probes;
    const std::vector<int> corners = scale > 1 ? std::vector<int>{0, scale - 1} : std::vector<int>{0};
    for (const Point& p : points)
        for (const int corner : corners) {
            const int x = static_cast<int>(p.x) * scale + corner, y = static_cast<int>(p.y) * scale + corner;
            probes.push_back({x, y, p.rgb, p.what + " at pixel " + std::to_string(x) + "," + std::to_string(y)});
        }
    return probes;
}

PixelPoint mark_spot(int width, int height, int scale) {
    const tarn::editor::MainGeometry g =
        tarn::editor::main_geometry({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    return {width / 3 * scale, static_cast<int>(g.level_panel.top - 6) * scale};
}

LogicalSize tarn_minimum_size() {
    const tarn::TarnParams params;
    return {static_cast<uint32_t>(params.editor_window().min_width),
            static_cast<uint32_t>(params.editor_window().min_height)};
}

void TarnWindowTest::SetUp() {
    // Set before the library loads, so that a run by hand stays offline too.
    setenv("TARN_UPDATE_CHECK", "off", 1);
    ASSERT_FALSE(xvfb_display().empty()) << "Xvfb did not start";
    host_window = std::make_unique<HostWindow>(0, 0, 2400, 1500);
    ASSERT_NE(host_window->display(), nullptr);
}

void TarnWindowTest::TearDown() {
    EXPECT_EQ(HostWindow::errors(), 0) << "an X error reached the host";
    EXPECT_TRUE(HostWindow::handler_installed()) << "the host's X error handler was replaced";
}

void TarnWindowTest::expect_frame(const HostWindow& host, Window child, int width, int height,
                                  int scale) const {
    ASSERT_NE(child, 0u);
    const HostWindow::Geometry g = host.geometry(child);
    EXPECT_EQ(g.width, static_cast<unsigned>(width * scale));
    EXPECT_EQ(g.height, static_cast<unsigned>(height * scale));
    for (const FrameProbe& p : frame_probes(width, height, scale)) {
        char got[16];
        std::snprintf(got, sizeof got, "%06x", host.pixel(child, p.x, p.y));
        char want[16];
        std::snprintf(want, sizeof want, "%06x", p.rgb);
        EXPECT_STREQ(got, want) << p.what;
    }
}

void TarnWindowTest::mark(const HostWindow& host, Window child, PixelPoint at) const {
    host.fill(child, at.x - 2, at.y - 2, 5, 5, mark_colour);
    ASSERT_EQ(host.pixel(child, at.x, at.y), mark_colour) << "the mark did not land";
}

bool TarnWindowTest::mark_gone(const HostWindow& host, Window child, PixelPoint at) const {
    return host.pixel(child, at.x, at.y) == background;
}

}  // namespace editor_test
