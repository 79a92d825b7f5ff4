# How escape-web is linked, and the site that ./run.sh web serves (build-web/site/).
# C++ exceptions as WebAssembly's own (-fwasm-exceptions): a call that may throw costs nothing
# until it throws. Emscripten's older JavaScript exceptions (-fexceptions) route every such call
# through a JavaScript trampoline, which was most of an idle frame's cost and weighs more.
option(ESCAPE_WEB_EXCEPTIONS "Build the browser target with C++ exceptions (-fwasm-exceptions)" ON)

file(GLOB_RECURSE ESCAPE_WEB_JSON CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
# Sizes: -Oz and -flto (also in the compile flags, CMakeLists.txt), under which Emscripten runs
# binaryen's wasm-opt -Oz over the module; emmalloc, a smaller malloc than dlmalloc for a program
# that allocates little after start-up.
set(ESCAPE_WEB_SIZE -Oz -flto -sMALLOC=emmalloc)
set(ESCAPE_WEB_LINK
  ${ESCAPE_WEB_SIZE}
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  # The engine reads the scene and the templates as files: only the JSON of assets/ is packed.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *.svg" "SHELL:--exclude-file *.png" "SHELL:--exclude-file *.jpg"
  "SHELL:--exclude-file *.ogg" "SHELL:--exclude-file *.wav" "SHELL:--exclude-file *.mp3"
  "SHELL:--exclude-file *.txt" "SHELL:--exclude-file *.md")
foreach(lib ${ESCAPE_WEB_JS_LIBRARIES})
  list(APPEND ESCAPE_WEB_LINK "SHELL:--js-library ${lib}")
endforeach()
if(ESCAPE_WEB_EXCEPTIONS)
  target_compile_options(escape_platform PUBLIC -fwasm-exceptions)
  list(APPEND ESCAPE_WEB_LINK -fwasm-exceptions)
endif()
target_link_options(escape-web PRIVATE ${ESCAPE_WEB_LINK})
# The services probe: the same page libraries, no packed files.
set(ESCAPE_WEB_PROBE_LINK ${ESCAPE_WEB_SIZE} -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
foreach(lib ${ESCAPE_WEB_JS_LIBRARIES})
  list(APPEND ESCAPE_WEB_PROBE_LINK "SHELL:--js-library ${lib}")
endforeach()
if(ESCAPE_WEB_EXCEPTIONS)
  list(APPEND ESCAPE_WEB_PROBE_LINK -fwasm-exceptions)
endif()
# The site is laid out after each link: the page and its layout script count as inputs too.
set_property(TARGET escape-web APPEND PROPERTY LINK_DEPENDS ${ESCAPE_WEB_JS_LIBRARIES} ${ESCAPE_WEB_JSON}
             ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/make_site.sh
             ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js ${CMAKE_CURRENT_SOURCE_DIR}/web/manifest.webmanifest
             ${CMAKE_CURRENT_SOURCE_DIR}/web/site_lists.mjs)

# The served folder: the page, the build, the pictures and sounds, and a copy of server/ (the
# data document), then the size report.
add_custom_command(TARGET escape-web POST_BUILD
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/make_site.sh $<TARGET_FILE_DIR:escape-web> ${CMAKE_BINARY_DIR}/site
          ${CMAKE_SOURCE_DIR}
  VERBATIM)

# Debian's Emscripten runs node tools (acorn, terser) that live in Debian's node folder.
set_property(TARGET escape-web PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
