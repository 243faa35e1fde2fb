# cmake -DBINARY=<program> -DREADELF=<readelf> -P endurecido.cmake      (ELF)
# cmake -DBINARY=<program.exe> -DOBJDUMP=<objdump> -P endurecido.cmake  (Windows)
# Fails when the program was linked without the hardening the build asks
# for: what the loader and the C library are told, read from the headers.
function(require _text _what)
  string(REGEX MATCH "${_what}" _found "${_text}")
  if(NOT _found)
    message(FATAL_ERROR "${BINARY}: no ${_what} in its headers")
  endif()
  message(STATUS "${BINARY}: ${_found}")
endfunction()

if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE _p RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "objdump could not read ${BINARY}")
  endif()
  # Where the loader may place it, and data that is never run.
  foreach(_flag HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
    require("${_p}" "${_flag}")
  endforeach()
  return()
endif()

execute_process(COMMAND ${READELF} -hdlW --dyn-syms ${BINARY} OUTPUT_VARIABLE _elf RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${BINARY}")
endif()
require("${_elf}" "Type: +DYN")                      # position independent
require("${_elf}" "\\(FLAGS_1\\)[^\n]*PIE")
require("${_elf}" "GNU_RELRO")                       # relocations made read-only...
require("${_elf}" "\\(FLAGS[_1]*\\)[^\n]*(BIND_)?NOW") # ...all of them, before main
require("${_elf}" "__stack_chk_fail")                # the stack protector
require("${_elf}" "__[a-z_]+_chk")                   # fortified calls
