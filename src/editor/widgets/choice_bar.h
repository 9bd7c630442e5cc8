#pragma once
// A row of segments, one per option of a choice parameter; a click on an
// option that is not selected sets it. [main-thread], inside a toolkit window.

#include <span>
#include <string_view>

#include "editor/theme/color.h"
#include "editor/widgets/control_context.h"

namespace tarn::fw {
class ChoiceParam;
}

namespace tarn::editor {

// At the toolkit's cursor, `width` by 26; hover_texts has one text per option.
void choice_bar(ControlContext& context, fw::ChoiceParam& p, Color color,
                std::span<const std::string_view> hover_texts, float width);

}  // namespace tarn::editor
