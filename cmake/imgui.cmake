# Debian's Dear ImGui 1.86 (libimgui-dev): the static, position-independent
# libimgui.a with its OpenGL3 backend and that backend's own GL loader (it
# opens libGL.so.1 at run time). Debian builds stb_truetype and stb_rect_pack
# out of it, so libstb.a follows it, named by full path: pkg-config would pick
# the shared libstb, which users do not have.
find_library(TARN_IMGUI_LIBRARY NAMES libimgui.a REQUIRED)
find_library(TARN_STB_LIBRARY NAMES libstb.a REQUIRED)
find_path(TARN_IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
add_library(tarn_imgui INTERFACE)
target_include_directories(tarn_imgui SYSTEM INTERFACE
  ${TARN_IMGUI_INCLUDE_DIR} ${TARN_IMGUI_INCLUDE_DIR}/backends)
target_link_libraries(tarn_imgui INTERFACE ${TARN_IMGUI_LIBRARY} ${TARN_STB_LIBRARY} ${CMAKE_DL_LIBS})
