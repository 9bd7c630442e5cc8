#pragma once
// What the window tests of the real Tarn binaries share: the private X
// server, a host window large enough for the editor at scale 2, the update
// check kept off, and the themed frame read back from the screen at the
// places the main layout gives for a window size.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_window.h"

namespace editor_test {

// A screen point of the editor's child window and the colour it must show.
struct FrameProbe {
    int x, y;  // pixels
    uint32_t rgb;
    std::string what;
};

// The background, panel bodies and panel borders of the main layout for a
// logical window of width x height at an integral scale, each probed at the
// first and the last pixel of its logical point.
std::vector<FrameProbe> frame_probes(int width, int height, int scale);

// A point of the editor's window, in pixels.
struct PixelPoint {
    int x, y;
};
// A point of the background between the views and the panels, which no
// later drawing covers.
PixelPoint mark_spot(int width, int height, int scale);

// The smallest logical window Tarn's layout fits, as its parameter set
// declares it.
struct LogicalSize {
    uint32_t width, height;
};
LogicalSize tarn_minimum_size();

class TarnWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every probe of the frame matches what child shows.
    void expect_frame(const HostWindow& host, Window child, int width, int height, int scale) const;
    // Marks the background of child in the host's colour; true once the
    // editor painted over it again.
    void mark(const HostWindow& host, Window child, PixelPoint at) const;
    bool mark_gone(const HostWindow& host, Window child, PixelPoint at) const;

    std::unique_ptr<HostWindow> host_window;
};

}  // namespace editor_test
