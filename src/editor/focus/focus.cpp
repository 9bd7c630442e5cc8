#include "editor/focus/focus.h"

#include "framework/editor/editor_content.h"

namespace tarn::editor {

bool update_focus(fw::EditorWindowHost* window, bool typing, bool was_typing) {
    if ((typing || was_typing) && window != nullptr) window->set_keyboard_focus(typing);
    return typing;
}

}  // namespace tarn::editor
