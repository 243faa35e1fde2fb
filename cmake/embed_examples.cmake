# Writes OUT: each lesson file of DIR as a constant kExample_<name> holding
# its text, so that every edition offers the same lessons with no file to find.
file(GLOB _files "${DIR}/*.txt")
list(SORT _files)
set(_out "// Written at build time from resources/exemplos; do not edit.\n#pragma once\n#include <string_view>\nnamespace pintaluz::lessons {\n")
foreach(_f ${_files})
  get_filename_component(_name "${_f}" NAME_WE)
  file(READ "${_f}" _text)
  string(APPEND _out "inline constexpr std::string_view kExample_${_name} = R\"pzlesson(${_text})pzlesson\";\n")
endforeach()
string(APPEND _out "}  // namespace pintaluz::lessons\n")
file(WRITE "${OUT}.new" "${_out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.new" "${OUT}")
file(REMOVE "${OUT}.new")
