#pragma once
// What the editor keeps per plug-in instance, across any number of windows:
// made when the instance is, released with it.

#include <memory>
#include <mutex>

#include "editor/state/analysis_state.h"
#include "editor/widgets/control_context.h"
#include "framework/editor/url_launcher.h"

namespace tarn::fw {
class GestureSink;
}

namespace tarn::editor {

struct EditorState {
    // Both handles non-null; the history is reserved here, once per instance.
    EditorState(std::shared_ptr<TarnParams> params, std::shared_ptr<MeterFeed> feed)
        : analysis(std::move(params), std::move(feed)) {}

    // Held by open_window for its whole run and by draw_frame for a whole
    // frame. Never taken by the audio thread.
    std::mutex mutex;
    // Where parameter changes go (begin, set, end); stored by each
    // open_window, kept after the window closes. Null until a window opened.
    fw::GestureSink* gui_context = nullptr;
    // Whether a value field had the keyboard in the previous frame.
    bool was_typing = false;
    // The knob whose value-entry field is open, and its text.
    ValueField field;
    // Opens the product page from the header's links.
    fw::UrlLauncher launcher;
    // The meter history and the views' memories.
    AnalysisState analysis;
};

}  // namespace tarn::editor
