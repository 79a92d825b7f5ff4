# Runs one playthrough script through escape-headless: cmake -DBIN=... -DSCRIPT=... -P run_script.cmake
# A file SCRIPT.status beside the script holds the exit status it must end with (default 0).
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
set(expected 0)
if(EXISTS ${dir}/${name}.status)
  file(READ ${dir}/${name}.status expected)
  string(STRIP "${expected}" expected)
endif()
execute_process(COMMAND ${BIN} ${SCRIPT} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status EQUAL expected)
  message(FATAL_ERROR "${name}: exit status ${status}, expected ${expected}\n${err}${out}")
endif()
