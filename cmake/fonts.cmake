# The two Inter 3.019 faces, brought in as WOFF 1.0 by `./tarn setup` (npm
# package inter-ui, version and integrity pinned there), turned into TrueType
# at build and embedded as byte arrays (tarn_font_data). Their licence ships
# beside the plug-in (TARN_FONT_LICENSE).
set(TARN_FONT_DIR ${PROJECT_SOURCE_DIR}/third_party/inter-ui-3.19.3 CACHE PATH
  "Folder holding Inter-Regular.woff, Inter-SemiBold.woff and LICENSE.txt of inter-ui 3.19.3")
foreach(file Inter-Regular.woff Inter-SemiBold.woff LICENSE.txt)
  if(NOT EXISTS ${TARN_FONT_DIR}/${file})
    message(FATAL_ERROR "${TARN_FONT_DIR}/${file} is missing: run ./tarn setup")
  endif()
endforeach()
set(TARN_FONT_LICENSE ${TARN_FONT_DIR}/LICENSE.txt)

find_program(TARN_WOFF2SFNT woff2sfnt REQUIRED)
find_program(TARN_XXD xxd REQUIRED)
set(font_gen ${PROJECT_BINARY_DIR}/generated/fonts)
set(font_incs "")
foreach(face Regular SemiBold)
  set(woff ${TARN_FONT_DIR}/Inter-${face}.woff)
  set(ttf ${font_gen}/Inter-${face}.ttf)
  add_custom_command(OUTPUT ${ttf} ${ttf}.inc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_gen}
    COMMAND sh -c "'${TARN_WOFF2SFNT}' '${woff}' > '${ttf}' && '${TARN_XXD}' -i < '${ttf}' > '${ttf}.inc'"
    DEPENDS ${woff}
    COMMENT "Inter-${face}.woff -> TrueType, embedded"
    VERBATIM)
  list(APPEND font_incs ${ttf}.inc)
endforeach()
add_custom_target(tarn_font_sources DEPENDS ${font_incs})
