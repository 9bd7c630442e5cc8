# The same binary packaged a second time, as the VST3 bundle hosts scan for:
# Tarn.vst3/Contents/x86_64-linux/Tarn.so. A copy rather than a symlink, so
# the bundle can be installed on its own; a target of its own, so a deleted
# bundle is made again by the next build.
target_sources(tarn_module PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vst3_entry.cpp)
set(TARN_VST3_BUNDLE ${PROJECT_BINARY_DIR}/Tarn.vst3 CACHE INTERNAL "The built VST3 bundle")
set(TARN_VST3_BINARY ${TARN_VST3_BUNDLE}/Contents/x86_64-linux/Tarn.so CACHE INTERNAL
  "The binary inside the VST3 bundle")
add_custom_command(OUTPUT ${TARN_VST3_BINARY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARN_VST3_BUNDLE}/Contents/x86_64-linux
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarn_module> ${TARN_VST3_BINARY}
  COMMAND ${CMAKE_COMMAND} -E copy ${TARN_FONT_LICENSE} ${TARN_VST3_BUNDLE}/Contents/Resources/Inter-LICENSE.txt
  DEPENDS tarn_module ${TARN_FONT_LICENSE}
  COMMENT "Packaging Tarn.vst3"
  VERBATIM)
add_custom_target(tarn_vst3_bundle ALL DEPENDS ${TARN_VST3_BINARY})
