#pragma once
// The click results the flow strip and the law picker report, as gestures.
// [main-thread]

#include <optional>

namespace tarn {
class TarnParams;
}
namespace tarn::fw {
class GestureSink;
}

namespace tarn::editor {

// Flow strip: 1 switches the envelope limiter, 2 the stage; 0 does nothing.
void apply_strip_click(int code, fw::GestureSink& gestures, TarnParams& params);
// Law picker: the clicked law's index becomes the law.
void apply_law_click(std::optional<int> law, fw::GestureSink& gestures, TarnParams& params);

}  // namespace tarn::editor
