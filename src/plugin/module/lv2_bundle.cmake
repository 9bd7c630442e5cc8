# The same binary packaged a third time, as the LV2 bundle hosts scan for:
# Tarn.lv2/ with manifest.ttl, tarn.ttl, Tarn.so and the fonts' licence. A
# copy, as for VST3, so the bundle installs on its own. The Turtle is written
# by tarn-lv2-turtle from the plug-in's own description and parameter set, so
# it always describes the binary beside it.
target_sources(tarn_module PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lv2_entry.cpp)
set(TARN_LV2_BUNDLE ${PROJECT_BINARY_DIR}/Tarn.lv2 CACHE INTERNAL "The built LV2 bundle")
set(lv2_files Tarn.so manifest.ttl tarn.ttl Inter-LICENSE.txt)
list(TRANSFORM lv2_files PREPEND ${TARN_LV2_BUNDLE}/)
add_custom_command(
  OUTPUT ${lv2_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARN_LV2_BUNDLE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tarn_module> ${TARN_LV2_BUNDLE}/Tarn.so
  COMMAND ${CMAKE_COMMAND} -E copy ${TARN_FONT_LICENSE} ${TARN_LV2_BUNDLE}/Inter-LICENSE.txt
  COMMAND $<TARGET_FILE:tarn-lv2-turtle> ${TARN_LV2_BUNDLE} Tarn.so tarn.ttl
  DEPENDS tarn_module tarn-lv2-turtle ${TARN_FONT_LICENSE}
  COMMENT "Packaging Tarn.lv2"
  VERBATIM)
add_custom_target(tarn_lv2_bundle ALL DEPENDS ${lv2_files})
