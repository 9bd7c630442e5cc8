#pragma once
// The header: the logo (a link to the product page), the divider, the title,
// subtitle and version, the update badge when a newer release exists, and
// the Listen and Stage choice bars with their captions. [main-thread]

#include <optional>
#include <string>

#include "editor/header/logo.h"
#include "editor/main_geometry.h"
#include "editor/widgets/control_context.h"

namespace tarn::editor {

struct EditorState;

// The product page, and the text its links show on hover.
inline constexpr const char* PRODUCT_PAGE = "https://" TARN_WEB_HOST "/tarn/";
inline constexpr const char* PRODUCT_PAGE_HOVER = TARN_WEB_HOST "/tarn";

// logo: the logo in the toolkit's atlas (without a texture only its link
// area is there). newer: the newer release to announce, if any.
void draw_header(const MainGeometry& g, EditorState& state, ControlContext& controls, const LogoImage& logo,
                 const std::optional<std::string>& newer);

}  // namespace tarn::editor
