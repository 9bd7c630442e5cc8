#include "editor/typing.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tarn::editor {
namespace {

ImGuiStorage& root_storage() { return ImGui::GetCurrentWindow()->RootWindow->StateStorage; }

ImGuiID typing_key() { return ImHashStr("tarn-typing"); }

}  // namespace

void set_typing() { root_storage().SetBool(typing_key(), true); }

bool take_typing() {
    ImGuiStorage& storage = root_storage();
    const bool typing = storage.GetBool(typing_key(), false);
    storage.SetBool(typing_key(), false);
    return typing;
}

}  // namespace tarn::editor
