# The plain C++ core builds for WebAssembly too, whose libc++ (Debian's
# emscripten) has no std::bit_cast: the core says pintaluz::bitCast
# (platform/bit_cast.h) instead. Caught here, in every build, rather than
# only when the WebAssembly build runs.
#   cmake -DSOURCE=<project root> -P portable_core.cmake
file(GLOB_RECURSE _files ${SOURCE}/engine/*.cpp ${SOURCE}/engine/*.h ${SOURCE}/interpreter/*.cpp
     ${SOURCE}/interpreter/*.h ${SOURCE}/platform/*.cpp ${SOURCE}/platform/*.h ${SOURCE}/batch/*.cpp
     ${SOURCE}/batch/*.h)
set(_found "")
foreach(_f IN LISTS _files)
  if(_f MATCHES "/platform/qt/" OR _f MATCHES "/platform/bit_cast.h$")
    continue()
  endif()
  file(STRINGS ${_f} _lines REGEX "std::bit_cast")
  foreach(_l IN LISTS _lines)
    file(RELATIVE_PATH _rel ${SOURCE} ${_f})
    string(STRIP "${_l}" _l)
    string(APPEND _found "\n  ${_rel}: ${_l}")
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "std::bit_cast in the core (emscripten's libc++ has none); use pintaluz::bitCast "
                      "from platform/bit_cast.h:${_found}")
endif()
