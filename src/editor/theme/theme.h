#pragma once
// The editor's look, installed into the current toolkit context when a
// window opens: the fonts at the window's scale and the style. The toolkit
// has no light theme or system preference to follow: the dark style set here
// is the only one.

struct ImGuiStyle;
struct ImFontAtlas;

namespace tarn::editor {

// The toolkit's dark style with the editor's changes.
ImGuiStyle editor_style();

// Adds the fonts to the current context's (empty) atlas at `scale` pixels per
// point and installs editor_style(). [main-thread]
void install_theme(float scale);

}  // namespace tarn::editor
